// The smoothing on levels as a wavefront over strips of 64 rows in byte lanes, with AVX-512BW:
// the method of levels_avx2.cpp with four 128-bit quarters a register instead of two.
// The 32 registers hold a whole block of sixteen steps without spilling.
#include "noise/levels.h"

#include "noise/levels_strips_x86.h"

#include <cstdint>
#include <utility>

namespace
{

constexpr int LANES = 64;
constexpr int QUARTER_LANES = 16;
using Strip = LevelStrip<LANES>;

// The quarter of sixty-four sums: a 16-bit shift carries two bits of each byte's neighbour into
// bits 6 and 7, and the mask drops them.
inline __m512i QuarterLevels(__m512i sums)
{
    return _mm512_and_si512(_mm512_srli_epi16(sums, 2), _mm512_set1_epi8(7));
}

// Transposes 16 x 16 bytes within each 128-bit quarter: m[i] byte j becomes m[j] byte i.
__attribute__((always_inline)) inline void TransposeQuarters16x16(__m512i (&m)[16])
{
    __m512i a[16];
    __m512i b[16];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
    {
        a[2 * i] = _mm512_unpacklo_epi8(m[2 * i], m[2 * i + 1]);
        a[2 * i + 1] = _mm512_unpackhi_epi8(m[2 * i], m[2 * i + 1]);
    }
    // b[4g + k]: rows 4g to 4g + 3, columns 4k to 4k + 3.
#pragma GCC unroll 4
    for (int g = 0; g < 4; ++g)
    {
        b[4 * g] = _mm512_unpacklo_epi16(a[4 * g], a[4 * g + 2]);
        b[4 * g + 1] = _mm512_unpackhi_epi16(a[4 * g], a[4 * g + 2]);
        b[4 * g + 2] = _mm512_unpacklo_epi16(a[4 * g + 1], a[4 * g + 3]);
        b[4 * g + 3] = _mm512_unpackhi_epi16(a[4 * g + 1], a[4 * g + 3]);
    }
    // a[8h + 2k + e]: rows 8h to 8h + 7, columns 4k + 2e and 4k + 2e + 1.
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h)
    {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
        {
            a[8 * h + 2 * k] = _mm512_unpacklo_epi32(b[8 * h + k], b[8 * h + 4 + k]);
            a[8 * h + 2 * k + 1] = _mm512_unpackhi_epi32(b[8 * h + k], b[8 * h + 4 + k]);
        }
    }
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k)
    {
        m[2 * k] = _mm512_unpacklo_epi64(a[k], a[8 + k]);
        m[2 * k + 1] = _mm512_unpackhi_epi64(a[k], a[8 + k]);
    }
}

// Lane r's left neighbour is in q1, its upper neighbour lane r - 1 of q2. Returns the step's
// sums.
__attribute__((always_inline)) inline __m512i StepLevels(__m512i b, __m512i& q1, __m512i& q2)
{
    const __m512i quartersUp = _mm512_alignr_epi64(q2, _mm512_setzero_si512(), 6);
    const __m512i above = _mm512_alignr_epi8(q2, quartersUp, 15);
    __m512i partial = _mm512_add_epi8(b, above);
    // Kept apart so that the compiler cannot put both additions on the step-to-step chain.
    __asm__("" : "+v"(partial));
    const __m512i sums = _mm512_add_epi8(partial, q1);
    q2 = q1;
    q1 = QuarterLevels(sums);
    return sums;
}

// Rows r, r + 16, r + 32 and r + 48 share register r, one in each quarter.
template <int Lane> inline __m512i LoadRowQuad(const std::uint8_t* sums, const std::uint8_t* above)
{
    constexpr int Q = QUARTER_LANES;
    const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(LaneSums<Lane>(sums, above)),
                                                LaneSums<Lane + Q>(sums, above), 1);
    const __m256i high =
        _mm256_inserti128_si256(_mm256_castsi128_si256(LaneSums<Lane + 2 * Q>(sums, above)),
                                LaneSums<Lane + 3 * Q>(sums, above), 1);
    return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

template <int... Lanes>
inline void LoadBlock(__m512i (&m)[16], const std::uint8_t* sums, const std::uint8_t* above,
                      std::integer_sequence<int, Lanes...>)
{
    ((m[Lanes] = LoadRowQuad<Lanes>(sums, above)), ...);
}

void RunStrip(const std::uint8_t* sums, const std::uint8_t* above, int steps)
{
    __m512i q1 = _mm512_setzero_si512();
    __m512i q2 = q1;
    for (int step = 0; step < steps; step += 16)
    {
        __m512i m[16];
        LoadBlock(m, sums + step, above + step, std::make_integer_sequence<int, 16>{});
        TransposeQuarters16x16(m);
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            m[i] = StepLevels(m[i], q1, q2);
        TransposeQuarters16x16(m);
#pragma GCC unroll 16
        for (int lane = 0; lane < QUARTER_LANES; ++lane)
        {
            _mm_store_si128(reinterpret_cast<__m128i*>(&Strip::s_sums[lane][step]),
                            _mm512_castsi512_si128(m[lane]));
            _mm_store_si128(reinterpret_cast<__m128i*>(&Strip::s_sums[lane + QUARTER_LANES][step]),
                            _mm512_extracti32x4_epi32(m[lane], 1));
            _mm_store_si128(
                reinterpret_cast<__m128i*>(&Strip::s_sums[lane + 2 * QUARTER_LANES][step]),
                _mm512_extracti32x4_epi32(m[lane], 2));
            _mm_store_si128(
                reinterpret_cast<__m128i*>(&Strip::s_sums[lane + 3 * QUARTER_LANES][step]),
                _mm512_extracti32x4_epi32(m[lane], 3));
        }
    }
}

// Thirty-two sums from x on as words s x 0x0841.
inline void StoreWords(Pixel565* row, const std::uint8_t* sums, int x)
{
    const __m256i levels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + x));
    const __m512i words = _mm512_mullo_epi16(_mm512_cvtepu8_epi16(levels),
                                             _mm512_set1_epi16(static_cast<short>(GREY_STEP)));
    _mm512_storeu_si512(row + x, words);
}

// Columns 1 to 318 of a row from its sums, in whole 64-byte stores.
void WriteRowWords(Pixel565* row, const std::uint8_t* sums)
{
    StoreRowAligned<32>(row, [&](int x) { StoreWords(row, sums, x); });
}

} // namespace

void SmoothStaticLevelsAvx512(Pixel565* surface, int pitch)
{
    SmoothInLevelStrips<LANES>(surface, pitch, RunStrip, WriteRowWords, StoreQuarters);
}
