// The smoothing on levels as a wavefront over strips of 32 rows in byte lanes, with AVX2, and
// the ring check's rows in vectors.
//
// The method is the word wavefront's (smooth.cpp, smooth_sse2.cpp) with one byte a pixel: lane r
// of a strip works on column t - 2r at step t, so that lane r finds its left neighbour in its own
// lane one step back and its upper neighbour in lane r - 1 two steps back. A new sum is the
// pixel's level sum (levels.h) + q(above) + q(left), with q(s) = s >> 2. Sums stay below 29, so
// no byte carries. The slower shift across the halves of a register has the time of two steps
// (each bound by the chain of add, shift and mask) and stays off that chain.
#include "noise/levels.h"

#include "noise/levels_rows.h"
#include "noise/levels_strips_x86.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace
{

constexpr int LANES = 32;
constexpr int HALF_LANES = 16;
using Strip = LevelStrip<LANES>;

// The quarter of thirty-two sums: a 16-bit shift carries two bits of each byte's
// neighbour into bits 6 and 7, and the mask drops them.
inline __m256i QuarterLevels(__m256i sums)
{
    return _mm256_and_si256(_mm256_srli_epi16(sums, 2), _mm256_set1_epi8(7));
}

// The first three of the four stages of a 16 x 16 byte transpose within each 128-bit half: a[k]
// for k < 8 holds, in each half, bytes 0 to 7 of m[0] to m[7] at byte 2k of each (low qword) and
// at byte 2k + 1 (high qword); a[8 + k] the same of m[8] to m[15].
__attribute__((always_inline)) inline void TransposeToQwords(const __m256i (&m)[16],
                                                             __m256i (&a)[16])
{
    __m256i b[16];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
    {
        b[2 * i] = _mm256_unpacklo_epi8(m[2 * i], m[2 * i + 1]);
        b[2 * i + 1] = _mm256_unpackhi_epi8(m[2 * i], m[2 * i + 1]);
    }
    // a[4g + k]: rows 4g to 4g + 3, columns 4k to 4k + 3.
#pragma GCC unroll 4
    for (int g = 0; g < 4; ++g)
    {
        a[4 * g] = _mm256_unpacklo_epi16(b[4 * g], b[4 * g + 2]);
        a[4 * g + 1] = _mm256_unpackhi_epi16(b[4 * g], b[4 * g + 2]);
        a[4 * g + 2] = _mm256_unpacklo_epi16(b[4 * g + 1], b[4 * g + 3]);
        a[4 * g + 3] = _mm256_unpackhi_epi16(b[4 * g + 1], b[4 * g + 3]);
    }
    // b[8h + 2k + e]: rows 8h to 8h + 7, columns 4k + 2e and 4k + 2e + 1.
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h)
    {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
        {
            b[8 * h + 2 * k] = _mm256_unpacklo_epi32(a[8 * h + k], a[8 * h + 4 + k]);
            b[8 * h + 2 * k + 1] = _mm256_unpackhi_epi32(a[8 * h + k], a[8 * h + 4 + k]);
        }
    }
#pragma GCC unroll 16
    for (int k = 0; k < 16; ++k)
        a[k] = b[k];
}

// Transposes 16 x 16 bytes within each 128-bit half: m[i] byte j becomes m[j] byte i.
__attribute__((always_inline)) inline void TransposeHalves16x16(__m256i (&m)[16])
{
    __m256i a[16];
    TransposeToQwords(m, a);
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k)
    {
        m[2 * k] = _mm256_unpacklo_epi64(a[k], a[8 + k]);
        m[2 * k + 1] = _mm256_unpackhi_epi64(a[k], a[8 + k]);
    }
}

// Lane r's left neighbour is in q1, its upper neighbour lane r - 1 of q2. The shift across the
// halves is slow, but q2 is two steps old: it stays off the step-to-step chain. Returns the
// step's sums.
__attribute__((always_inline)) inline __m256i StepLevels(__m256i b, __m256i& q1, __m256i& q2)
{
    const __m256i lowHalfUp = _mm256_permute2x128_si256(q2, q2, 0x08);
    const __m256i above = _mm256_alignr_epi8(q2, lowHalfUp, 15);
    __m256i partial = _mm256_add_epi8(b, above);
    // Kept apart so that the compiler cannot put both additions on the step-to-step chain.
    __asm__("" : "+x"(partial));
    const __m256i sums = _mm256_add_epi8(partial, q1);
    q2 = q1;
    q1 = QuarterLevels(sums);
    return sums;
}

// Rows r and r + 16 share register r, one in each half.
template <int Lane> inline __m256i LoadRowPair(const std::uint8_t* sums, const std::uint8_t* above)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(LaneSums<Lane>(sums, above)),
                                   LaneSums<Lane + HALF_LANES>(sums, above), 1);
}

template <int... Lanes>
inline void LoadBlock(__m256i (&m)[16], const std::uint8_t* sums, const std::uint8_t* above,
                      std::integer_sequence<int, Lanes...>)
{
    ((m[Lanes] = LoadRowPair<Lanes>(sums, above)), ...);
}

// Eight sums of one lane, the low or the high qword of a half.
inline void StoreEight(int lane, int step, __m128i half, bool high)
{
    auto* to = reinterpret_cast<double*>(&Strip::s_sums[lane][step]);
    if (high)
        _mm_storeh_pd(to, _mm_castsi128_pd(half));
    else
        _mm_storel_pd(to, _mm_castsi128_pd(half));
}

// The sixteen steps' sums into the strip's rows, one lane a row. The transpose stops a stage
// short and stores eight bytes at a time: the first eight steps' pieces can go before the last
// eight steps are transposed, which keeps the block within the sixteen registers.
inline void StoreSums(const __m256i (&m)[16], int step)
{
    __m256i a[16];
    TransposeToQwords(m, a);
#pragma GCC unroll 16
    for (int k = 0; k < 16; ++k)
    {
        const int lane = 2 * (k % 8);
        const int at = step + 8 * (k / 8);
        const __m128i low = _mm256_castsi256_si128(a[k]);
        const __m128i high = _mm256_extracti128_si256(a[k], 1);
        StoreEight(lane, at, low, false);
        StoreEight(lane + 1, at, low, true);
        StoreEight(lane + HALF_LANES, at, high, false);
        StoreEight(lane + HALF_LANES + 1, at, high, true);
    }
}

void RunStrip(const std::uint8_t* sums, const std::uint8_t* above, int steps)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i q1 = zero;
    __m256i q2 = zero;
    for (int step = 0; step < steps; step += 16)
    {
        __m256i m[16];
        LoadBlock(m, sums + step, above + step, std::make_integer_sequence<int, 16>{});
        TransposeHalves16x16(m);
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            m[i] = StepLevels(m[i], q1, q2);
        StoreSums(m, step);
    }
}

// Sixteen sums from x on as words s x 0x0841.
inline void StoreWords(Pixel565* row, const std::uint8_t* sums, int x)
{
    const __m256i wide = _mm256_cvtepu8_epi16(Load128(sums + x));
    Store256(row + x, _mm256_mullo_epi16(wide, _mm256_set1_epi16(static_cast<short>(GREY_STEP))));
}

// Columns 1 to 318 of a row from its sums.
void WriteRowWords(Pixel565* row, const std::uint8_t* sums)
{
    StoreRowAligned<16>(row, [&](int x) { StoreWords(row, sums, x); });
}

} // namespace

void SmoothStaticLevelsAvx2(Pixel565* surface, int pitch)
{
    SmoothInLevelStrips<LANES>(surface, pitch, RunStrip, WriteRowWords, StoreQuarters);
}

namespace
{

// Levels of sixteen words into `levels`, and their mismatches (quarter against level x 0x0841)
// or'ed into `mismatch`.
inline void LoadSixteenLevels(const Pixel565* words, std::uint8_t* levels, __m256i& mismatch)
{
    const __m256i w = Load256(words);
    const __m256i level = _mm256_srli_epi16(w, 13);
    const __m256i quarter = _mm256_and_si256(_mm256_srli_epi16(w, 2),
                                             _mm256_set1_epi16(static_cast<short>(SMOOTH_MASK)));
    const __m256i expected =
        _mm256_mullo_epi16(level, _mm256_set1_epi16(static_cast<short>(GREY_STEP)));
    mismatch = _mm256_or_si256(mismatch, _mm256_xor_si256(quarter, expected));
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(level, level), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(levels), _mm256_castsi256_si128(packed));
}

} // namespace

bool LoadRingLevelsAvx2(const Pixel565* surface, int pitch)
{
    __m256i mismatch = _mm256_setzero_si256();
    LoadRingLevelsWith<16>(surface, pitch, [&](const Pixel565* words, std::uint8_t* levels) {
        LoadSixteenLevels(words, levels, mismatch);
    });
    return _mm256_testz_si256(mismatch, mismatch) != 0;
}

void WriteLevelSumsAvx2(const std::uint8_t* levels, const std::uint32_t* starts)
{
    WriteLevelSumsWith(
        levels, starts, [](std::uint8_t* to, const std::uint8_t* a, const std::uint8_t* b) {
            for (int i = 0; i < LEVEL_ROW_ADD_BYTES; i += 32)
            {
                const __m256i sum =
                    _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i)));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), sum);
            }
        });
}
