// The smoothing on levels as a wavefront over strips of 16 rows in the byte lanes of a NEON
// register, and the ring check and the level sums' row adds in the same registers.
//
// The method of levels_avx2.cpp in one 128-bit register: lane r of a strip works on column t - 2r
// at step t, finds its left neighbour in its own lane one step back and its upper neighbour in
// lane r - 1 two steps back. A new sum is the pixel's level sum (levels.h) + q(above) + q(left),
// with q(s) = s >> 2; sums stay below 29, so no byte carries.
#include "noise/levels.h"

#include "noise/levels_rows.h"
#include "noise/levels_strips.h"

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace
{

constexpr int LANES = 16;
using Strip = LevelStrip<LANES>;

// The quarter of sixteen sums: NEON shifts bytes, so one instruction.
inline uint8x16_t QuarterLevels(uint8x16_t sums)
{
    return vshrq_n_u8(sums, 2);
}

// The sums of sixteen steps of lane `Lane`; the strip's first lane adds the row above.
template <int Lane> inline uint8x16_t LaneSums(const std::uint8_t* sums, const std::uint8_t* above)
{
    const uint8x16_t own = vld1q_u8(sums + LaneOffset(Lane));
    if constexpr (Lane == 0)
        return vaddq_u8(own, vld1q_u8(above));
    return own;
}

template <int... Lanes>
inline void LoadBlock(uint8x16_t (&m)[16], const std::uint8_t* sums, const std::uint8_t* above,
                      std::integer_sequence<int, Lanes...>)
{
    ((m[Lanes] = LaneSums<Lanes>(sums, above)), ...);
}

// The interleaves of the transpose, each one zip.
inline uint8x16_t InterleaveLow16(uint8x16_t a, uint8x16_t b)
{
    return vreinterpretq_u8_u16(vzip1q_u16(vreinterpretq_u16_u8(a), vreinterpretq_u16_u8(b)));
}
inline uint8x16_t InterleaveHigh16(uint8x16_t a, uint8x16_t b)
{
    return vreinterpretq_u8_u16(vzip2q_u16(vreinterpretq_u16_u8(a), vreinterpretq_u16_u8(b)));
}
inline uint8x16_t InterleaveLow32(uint8x16_t a, uint8x16_t b)
{
    return vreinterpretq_u8_u32(vzip1q_u32(vreinterpretq_u32_u8(a), vreinterpretq_u32_u8(b)));
}
inline uint8x16_t InterleaveHigh32(uint8x16_t a, uint8x16_t b)
{
    return vreinterpretq_u8_u32(vzip2q_u32(vreinterpretq_u32_u8(a), vreinterpretq_u32_u8(b)));
}
inline uint8x16_t InterleaveLow64(uint8x16_t a, uint8x16_t b)
{
    return vreinterpretq_u8_u64(vzip1q_u64(vreinterpretq_u64_u8(a), vreinterpretq_u64_u8(b)));
}
inline uint8x16_t InterleaveHigh64(uint8x16_t a, uint8x16_t b)
{
    return vreinterpretq_u8_u64(vzip2q_u64(vreinterpretq_u64_u8(a), vreinterpretq_u64_u8(b)));
}

// Transposes 16 x 16 bytes: m[i] byte j becomes m[j] byte i. The stages of levels_avx2.cpp.
__attribute__((always_inline)) inline void Transpose16x16(uint8x16_t (&m)[16])
{
    uint8x16_t a[16];
    uint8x16_t b[16];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
    {
        a[2 * i] = vzip1q_u8(m[2 * i], m[2 * i + 1]);
        a[2 * i + 1] = vzip2q_u8(m[2 * i], m[2 * i + 1]);
    }
    // b[4g + k]: rows 4g to 4g + 3, columns 4k to 4k + 3.
#pragma GCC unroll 4
    for (int g = 0; g < 4; ++g)
    {
        b[4 * g] = InterleaveLow16(a[4 * g], a[4 * g + 2]);
        b[4 * g + 1] = InterleaveHigh16(a[4 * g], a[4 * g + 2]);
        b[4 * g + 2] = InterleaveLow16(a[4 * g + 1], a[4 * g + 3]);
        b[4 * g + 3] = InterleaveHigh16(a[4 * g + 1], a[4 * g + 3]);
    }
    // a[8h + 2k + e]: rows 8h to 8h + 7, columns 4k + 2e and 4k + 2e + 1.
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h)
    {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
        {
            a[8 * h + 2 * k] = InterleaveLow32(b[8 * h + k], b[8 * h + 4 + k]);
            a[8 * h + 2 * k + 1] = InterleaveHigh32(b[8 * h + k], b[8 * h + 4 + k]);
        }
    }
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k)
    {
        m[2 * k] = InterleaveLow64(a[k], a[8 + k]);
        m[2 * k + 1] = InterleaveHigh64(a[k], a[8 + k]);
    }
}

// Lane r's left neighbour is in q1, its upper neighbour lane r - 1 of q2 (two steps old, so the
// shift across lanes stays off the step-to-step chain). Returns the step's sums.
__attribute__((always_inline)) inline uint8x16_t StepLevels(uint8x16_t b, uint8x16_t& q1,
                                                            uint8x16_t& q2)
{
    // q2 one lane up, lane 0 zero: bytes 15 to 30 of zero followed by q2.
    const uint8x16_t above = vextq_u8(vdupq_n_u8(0), q2, 15);
    const uint8x16_t sums = vaddq_u8(vaddq_u8(b, above), q1);
    q2 = q1;
    q1 = QuarterLevels(sums);
    return sums;
}

void RunStrip(const std::uint8_t* sums, const std::uint8_t* above, int steps)
{
    uint8x16_t q1 = vdupq_n_u8(0);
    uint8x16_t q2 = q1;
    for (int step = 0; step < steps; step += 16)
    {
        uint8x16_t m[16];
        LoadBlock(m, sums + step, above + step, std::make_integer_sequence<int, 16>{});
        Transpose16x16(m);
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            m[i] = StepLevels(m[i], q1, q2);
        Transpose16x16(m);
#pragma GCC unroll 16
        for (int lane = 0; lane < LANES; ++lane)
            vst1q_u8(&Strip::s_sums[lane][step], m[lane]);
    }
}

// The quarters of sixteen sums, for the next strip.
inline void StoreQuarters(std::uint8_t* to, const std::uint8_t* sums)
{
    vst1q_u8(to, QuarterLevels(vld1q_u8(sums)));
}

// Sixteen sums from x on as words s x 0x0841.
inline void StoreWords(Pixel565* row, const std::uint8_t* sums, int x)
{
    const uint8x16_t levels = vld1q_u8(sums + x);
    vst1q_u16(row + x, vmulq_n_u16(vmovl_u8(vget_low_u8(levels)), GREY_STEP));
    vst1q_u16(row + x + 8, vmulq_n_u16(vmovl_high_u8(levels), GREY_STEP));
}

// Columns 1 to 318 of a row from its sums.
void WriteRowWords(Pixel565* row, const std::uint8_t* sums)
{
    StoreRowAligned<16>(row, [&](int x) { StoreWords(row, sums, x); });
}

} // namespace

void SmoothStaticLevelsNeon(Pixel565* surface, int pitch)
{
    SmoothInLevelStrips<LANES>(surface, pitch, RunStrip, WriteRowWords, StoreQuarters);
}

namespace
{

// Levels of eight words into `levels`, and their mismatches (quarter against level x 0x0841)
// or'ed into `mismatch`.
inline void LoadEightLevels(const Pixel565* words, std::uint8_t* levels, uint16x8_t& mismatch)
{
    const uint16x8_t w = vld1q_u16(words);
    const uint16x8_t level = vshrq_n_u16(w, 13);
    const uint16x8_t quarter = vandq_u16(vshrq_n_u16(w, 2), vdupq_n_u16(SMOOTH_MASK));
    const uint16x8_t expected = vmulq_n_u16(level, GREY_STEP);
    mismatch = vorrq_u16(mismatch, veorq_u16(quarter, expected));
    vst1_u8(levels, vmovn_u16(level));
}

} // namespace

bool LoadRingLevelsNeon(const Pixel565* surface, int pitch)
{
    uint16x8_t mismatch = vdupq_n_u16(0);
    LoadRingLevelsWith<8>(surface, pitch, [&](const Pixel565* words, std::uint8_t* levels) {
        LoadEightLevels(words, levels, mismatch);
    });
    return vmaxvq_u16(mismatch) == 0;
}

void WriteLevelSumsNeon(const std::uint8_t* levels, const std::uint32_t* starts)
{
    WriteLevelSumsWith(levels, starts,
                       [](std::uint8_t* to, const std::uint8_t* a, const std::uint8_t* b) {
                           for (int i = 0; i < LEVEL_ROW_ADD_BYTES; i += 16)
                               vst1q_u8(to + i, vaddq_u8(vld1q_u8(a + i), vld1q_u8(b + i)));
                       });
}
