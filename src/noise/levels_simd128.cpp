// The smoothing on levels as a wavefront over strips of 16 rows in the byte lanes of a wasm
// SIMD128 register, and the ring check and the level sums' row adds in the same registers.
//
// The method of levels_avx2.cpp in one 128-bit register: lane r of a strip works on column t - 2r
// at step t, finds its left neighbour in its own lane one step back and its upper neighbour in
// lane r - 1 two steps back. A new sum is the pixel's level sum (levels.h) + q(above) + q(left),
// with q(s) = s >> 2; sums stay below 29, so no byte carries.
#include "noise/levels.h"

#include "noise/levels_rows.h"
#include "noise/levels_strips.h"

#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace
{

constexpr int LANES = 16;
using Strip = LevelStrip<LANES>;

// The quarter of sixteen sums: a 16-bit shift carries two bits of each byte's neighbour into
// bits 6 and 7, and the mask drops them (one instruction fewer than the byte shift's lowering).
inline v128_t QuarterLevels(v128_t sums)
{
    return wasm_v128_and(wasm_u16x8_shr(sums, 2), wasm_i8x16_splat(7));
}

// The sums of sixteen steps of lane `Lane`; the strip's first lane adds the row above.
template <int Lane> inline v128_t LaneSums(const std::uint8_t* sums, const std::uint8_t* above)
{
    const v128_t own = wasm_v128_load(sums + LaneOffset(Lane));
    if constexpr (Lane == 0)
        return wasm_i8x16_add(own, wasm_v128_load(above));
    return own;
}

template <int... Lanes>
inline void LoadBlock(v128_t (&m)[16], const std::uint8_t* sums, const std::uint8_t* above,
                      std::integer_sequence<int, Lanes...>)
{
    ((m[Lanes] = LaneSums<Lanes>(sums, above)), ...);
}

// The interleaves of the transpose, each one shuffle.
inline v128_t InterleaveLow8(v128_t a, v128_t b)
{
    return wasm_i8x16_shuffle(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
inline v128_t InterleaveHigh8(v128_t a, v128_t b)
{
    return wasm_i8x16_shuffle(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}
inline v128_t InterleaveLow16(v128_t a, v128_t b)
{
    return wasm_i16x8_shuffle(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
}
inline v128_t InterleaveHigh16(v128_t a, v128_t b)
{
    return wasm_i16x8_shuffle(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
}
inline v128_t InterleaveLow32(v128_t a, v128_t b)
{
    return wasm_i32x4_shuffle(a, b, 0, 4, 1, 5);
}
inline v128_t InterleaveHigh32(v128_t a, v128_t b)
{
    return wasm_i32x4_shuffle(a, b, 2, 6, 3, 7);
}

// Transposes 16 x 16 bytes: m[i] byte j becomes m[j] byte i. The stages of levels_avx2.cpp.
__attribute__((always_inline)) inline void Transpose16x16(v128_t (&m)[16])
{
    v128_t a[16];
    v128_t b[16];
#pragma unroll
    for (int i = 0; i < 8; ++i)
    {
        a[2 * i] = InterleaveLow8(m[2 * i], m[2 * i + 1]);
        a[2 * i + 1] = InterleaveHigh8(m[2 * i], m[2 * i + 1]);
    }
    // b[4g + k]: rows 4g to 4g + 3, columns 4k to 4k + 3.
#pragma unroll
    for (int g = 0; g < 4; ++g)
    {
        b[4 * g] = InterleaveLow16(a[4 * g], a[4 * g + 2]);
        b[4 * g + 1] = InterleaveHigh16(a[4 * g], a[4 * g + 2]);
        b[4 * g + 2] = InterleaveLow16(a[4 * g + 1], a[4 * g + 3]);
        b[4 * g + 3] = InterleaveHigh16(a[4 * g + 1], a[4 * g + 3]);
    }
    // a[8h + 2k + e]: rows 8h to 8h + 7, columns 4k + 2e and 4k + 2e + 1.
#pragma unroll
    for (int h = 0; h < 2; ++h)
    {
#pragma unroll
        for (int k = 0; k < 4; ++k)
        {
            a[8 * h + 2 * k] = InterleaveLow32(b[8 * h + k], b[8 * h + 4 + k]);
            a[8 * h + 2 * k + 1] = InterleaveHigh32(b[8 * h + k], b[8 * h + 4 + k]);
        }
    }
#pragma unroll
    for (int k = 0; k < 8; ++k)
    {
        m[2 * k] = wasm_i64x2_shuffle(a[k], a[8 + k], 0, 2);
        m[2 * k + 1] = wasm_i64x2_shuffle(a[k], a[8 + k], 1, 3);
    }
}

// Lane r's left neighbour is in q1, its upper neighbour lane r - 1 of q2 (two steps old, so the
// shift across lanes stays off the step-to-step chain). Returns the step's sums.
__attribute__((always_inline)) inline v128_t StepLevels(v128_t b, v128_t& q1, v128_t& q2)
{
    const v128_t above = wasm_i8x16_shuffle(wasm_i8x16_splat(0), q2, 15, 16, 17, 18, 19, 20, 21, 22,
                                            23, 24, 25, 26, 27, 28, 29, 30);
    const v128_t sums = wasm_i8x16_add(wasm_i8x16_add(b, above), q1);
    q2 = q1;
    q1 = QuarterLevels(sums);
    return sums;
}

void RunStrip(const std::uint8_t* sums, const std::uint8_t* above, int steps)
{
    v128_t q1 = wasm_i8x16_splat(0);
    v128_t q2 = q1;
    for (int step = 0; step < steps; step += 16)
    {
        v128_t m[16];
        LoadBlock(m, sums + step, above + step, std::make_integer_sequence<int, 16>{});
        Transpose16x16(m);
#pragma unroll
        for (int i = 0; i < 16; ++i)
            m[i] = StepLevels(m[i], q1, q2);
        Transpose16x16(m);
#pragma unroll
        for (int lane = 0; lane < LANES; ++lane)
            wasm_v128_store(&Strip::s_sums[lane][step], m[lane]);
    }
}

// The quarters of sixteen sums, for the next strip.
inline void StoreQuarters(std::uint8_t* to, const std::uint8_t* sums)
{
    wasm_v128_store(to, QuarterLevels(wasm_v128_load(sums)));
}

// Sixteen sums from x on as words s x 0x0841.
inline void StoreWords(Pixel565* row, const std::uint8_t* sums, int x)
{
    const v128_t levels = wasm_v128_load(sums + x);
    const v128_t step = wasm_i16x8_splat(static_cast<std::int16_t>(GREY_STEP));
    wasm_v128_store(row + x, wasm_i16x8_mul(wasm_u16x8_extend_low_u8x16(levels), step));
    wasm_v128_store(row + x + 8, wasm_i16x8_mul(wasm_u16x8_extend_high_u8x16(levels), step));
}

// Columns 1 to 318 of a row from its sums.
void WriteRowWords(Pixel565* row, const std::uint8_t* sums)
{
    StoreRowAligned<16>(row, [&](int x) { StoreWords(row, sums, x); });
}

} // namespace

void SmoothStaticLevelsSimd128(Pixel565* surface, int pitch)
{
    SmoothInLevelStrips<LANES>(surface, pitch, RunStrip, WriteRowWords, StoreQuarters);
}

namespace
{

// Levels of eight words into `levels`, and their mismatches (quarter against level x 0x0841)
// or'ed into `mismatch`.
inline void LoadEightLevels(const Pixel565* words, std::uint8_t* levels, v128_t& mismatch)
{
    const v128_t w = wasm_v128_load(words);
    const v128_t level = wasm_u16x8_shr(w, 13);
    const v128_t quarter = wasm_v128_and(wasm_u16x8_shr(w, 2),
                                         wasm_i16x8_splat(static_cast<std::int16_t>(SMOOTH_MASK)));
    const v128_t expected =
        wasm_i16x8_mul(level, wasm_i16x8_splat(static_cast<std::int16_t>(GREY_STEP)));
    mismatch = wasm_v128_or(mismatch, wasm_v128_xor(quarter, expected));
    wasm_v128_store64_lane(levels, wasm_u8x16_narrow_i16x8(level, level), 0);
}

} // namespace

bool LoadRingLevelsSimd128(const Pixel565* surface, int pitch)
{
    v128_t mismatch = wasm_i16x8_splat(0);
    LoadRingLevelsWith<8>(surface, pitch, [&](const Pixel565* words, std::uint8_t* levels) {
        LoadEightLevels(words, levels, mismatch);
    });
    return !wasm_v128_any_true(mismatch);
}

void WriteLevelSumsSimd128(const std::uint8_t* levels, const std::uint32_t* starts)
{
    WriteLevelSumsWith(
        levels, starts, [](std::uint8_t* to, const std::uint8_t* a, const std::uint8_t* b) {
            for (int i = 0; i < LEVEL_ROW_ADD_BYTES; i += 16)
                wasm_v128_store(to + i,
                                wasm_i8x16_add(wasm_v128_load(a + i), wasm_v128_load(b + i)));
        });
}
