// The in-place smoothing as a wavefront over strips of eight rows, with SSE2 (see smooth.cpp
// for the method).
//
// A strip goes through static buffers: q of each old row is made once; B is formed from those
// rows as each block is loaded and transposed into the skewed layout; the recurrence runs; the
// block is transposed back into a row buffer, and the rows are copied out. Every lane starts from
// zero and sees zero terms before column 1, so it holds zero there and the left edge needs no
// case of its own inside the recurrence.
#include "noise/smooth.h"

#include "noise/static_area.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{

constexpr int SSE2_LANES = 8;

// Columns 0 to 319: all a row the smoothing reads.
constexpr int ROW_READ_WORDS = RING_LAST_COLUMN + 1;

// Where row `lane` of a strip keeps its words in the row buffer: column x at word x + skew.
constexpr int SkewOf(int lane)
{
    return 2 * lane;
}

// The row buffer's length in words: every column of the last lane, rounded up to whole blocks.
constexpr int SSE2_ROW_WORDS =
    (SkewOf(SSE2_LANES - 1) + RING_LAST_COLUMN + SSE2_LANES - 1) / SSE2_LANES * SSE2_LANES;

// q of the old words of a strip's rows and of the row below it (row j of the strip at j), with
// zeros on both sides that nothing ever writes: a lane reads up to its skew in columns before
// column 0 and past column 319. Each row's quarters are made once: the last row's become the
// next strip's first.
constexpr int QUARTER_PAD = 48;
constexpr int QUARTER_ROW_WORDS = QUARTER_PAD + ROW_READ_WORDS + QUARTER_PAD;

// B of each lane's first words, where the left edge needs care, is made before the strip runs:
// lanes must see zeros before column 1, and column 1 takes the ring's column 0 as its left
// neighbour. Past these words B is formed straight from the quarter rows as a block is loaded.
constexpr int SSE2_EARLY_WORDS = (SkewOf(SSE2_LANES - 1) + 2 + 7) / 8 * 8;

alignas(16) Pixel565 s_sse2Rows[SSE2_LANES][SSE2_ROW_WORDS];
alignas(16) Pixel565 s_sse2Quarters[SSE2_LANES + 1][QUARTER_ROW_WORDS];
alignas(16) Pixel565 s_sse2FinalAbove[QUARTER_ROW_WORDS];
alignas(16) Pixel565 s_sse2EarlyB[SSE2_LANES][SSE2_EARLY_WORDS];

inline __m128i Load128(const Pixel565* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store128(Pixel565* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline __m128i Quarter128(__m128i w)
{
    return _mm_and_si128(_mm_srli_epi16(w, 2), _mm_set1_epi16(static_cast<short>(SMOOTH_MASK)));
}

void QuarterRowSse2(Pixel565* out, const Pixel565* row)
{
    for (int x = 0; x < ROW_READ_WORDS; x += SSE2_LANES)
        Store128(out + x, Quarter128(Load128(row + x)));
}

// Transposes 8 x 8 words in place: m[i] word j becomes m[j] word i.
inline void Transpose8x8(__m128i (&m)[8])
{
    const __m128i b0 = _mm_unpacklo_epi16(m[0], m[1]);
    const __m128i b1 = _mm_unpackhi_epi16(m[0], m[1]);
    const __m128i b2 = _mm_unpacklo_epi16(m[2], m[3]);
    const __m128i b3 = _mm_unpackhi_epi16(m[2], m[3]);
    const __m128i b4 = _mm_unpacklo_epi16(m[4], m[5]);
    const __m128i b5 = _mm_unpackhi_epi16(m[4], m[5]);
    const __m128i b6 = _mm_unpacklo_epi16(m[6], m[7]);
    const __m128i b7 = _mm_unpackhi_epi16(m[6], m[7]);
    const __m128i c0 = _mm_unpacklo_epi32(b0, b2);
    const __m128i c1 = _mm_unpackhi_epi32(b0, b2);
    const __m128i c2 = _mm_unpacklo_epi32(b1, b3);
    const __m128i c3 = _mm_unpackhi_epi32(b1, b3);
    const __m128i c4 = _mm_unpacklo_epi32(b4, b6);
    const __m128i c5 = _mm_unpackhi_epi32(b4, b6);
    const __m128i c6 = _mm_unpacklo_epi32(b5, b7);
    const __m128i c7 = _mm_unpackhi_epi32(b5, b7);
    m[0] = _mm_unpacklo_epi64(c0, c4);
    m[1] = _mm_unpackhi_epi64(c0, c4);
    m[2] = _mm_unpacklo_epi64(c1, c5);
    m[3] = _mm_unpackhi_epi64(c1, c5);
    m[4] = _mm_unpacklo_epi64(c2, c6);
    m[5] = _mm_unpackhi_epi64(c2, c6);
    m[6] = _mm_unpacklo_epi64(c3, c7);
    m[7] = _mm_unpackhi_epi64(c3, c7);
}

// B = q(below) + q(right), plus q(above) for the first lane, of eight columns from x on.
template <int Lane> inline __m128i LaneBSse2(int x)
{
    __m128i sum = _mm_add_epi16(Load128(&s_sse2Quarters[Lane + 1][QUARTER_PAD + x]),
                                Load128(&s_sse2Quarters[Lane][QUARTER_PAD + x + 1]));
    if constexpr (Lane == 0)
        sum = _mm_add_epi16(sum, Load128(&s_sse2FinalAbove[QUARTER_PAD + x]));
    return sum;
}

// The early words of one lane: zero at columns -1 and 0 (the padding gives zero before that),
// and the ring's column 0 added to column 1.
template <int Lane> void MakeEarlyBSse2()
{
    constexpr int SKEW = SkewOf(Lane);
    Pixel565* early = s_sse2EarlyB[Lane];
    for (int word = 0; word < SSE2_EARLY_WORDS; word += SSE2_LANES)
        Store128(early + word, LaneBSse2<Lane>(word - SKEW));
    if constexpr (SKEW >= 1)
        early[SKEW - 1] = 0;
    early[SKEW] = 0;
    early[SKEW + 1] = static_cast<Pixel565>(early[SKEW + 1] + s_sse2Quarters[Lane][QUARTER_PAD]);
}

template <int... Lanes>
inline void LoadBlockSse2(__m128i (&m)[8], int word, bool early,
                          std::integer_sequence<int, Lanes...>)
{
    if (early)
        ((m[Lanes] = _mm_load_si128(reinterpret_cast<const __m128i*>(&s_sse2EarlyB[Lanes][word]))),
         ...);
    else
        ((m[Lanes] = LaneBSse2<Lanes>(word - SkewOf(Lanes))), ...);
}

void RunStripSse2()
{
    const __m128i zero = _mm_setzero_si128();
    __m128i q1 = zero; // q of the previous step's values: the left neighbours
    __m128i q2 = zero; // two steps back: lane r - 1 of it holds lane r's upper neighbours
    for (int block = 0; block < SSE2_ROW_WORDS; block += SSE2_LANES)
    {
        __m128i m[SSE2_LANES];
        LoadBlockSse2(m, block, block < SSE2_EARLY_WORDS,
                      std::make_integer_sequence<int, SSE2_LANES>{});
        Transpose8x8(m);
#pragma GCC unroll 16
        for (int step = 0; step < SSE2_LANES; ++step)
        {
            __m128i partial = _mm_add_epi16(m[step], _mm_slli_si128(q2, 2));
            // Kept apart so that the compiler cannot regroup the sum and put two additions on
            // the step-to-step chain.
            __asm__("" : "+x"(partial));
            const __m128i value = _mm_add_epi16(partial, q1);
            q2 = q1;
            q1 = Quarter128(value);
            m[step] = value;
        }
        Transpose8x8(m);
#pragma GCC unroll 16
        for (int lane = 0; lane < SSE2_LANES; ++lane)
            _mm_store_si128(reinterpret_cast<__m128i*>(&s_sse2Rows[lane][block]), m[lane]);
    }
}

void CopyRowOutSse2(Pixel565* row, const Pixel565* bufferRow)
{
    for (int x = STATIC_FIRST_COLUMN; x + SSE2_LANES <= RING_LAST_COLUMN; x += SSE2_LANES)
        Store128(row + x, Load128(bufferRow + x));
    const int last = RING_LAST_COLUMN - SSE2_LANES;
    Store128(row + last, Load128(bufferRow + last));
}

template <int... Lanes> void MakeEarlyBOfLanesSse2(std::integer_sequence<int, Lanes...>)
{
    (MakeEarlyBSse2<Lanes>(), ...);
}

// The rows of a strip are all read before any is written back, so every B sees old words,
// and the row above the strip is final by then. Lanes past the last row run on whatever their
// quarter rows hold and are not written back: no lane depends on a lane below it.
void SmoothStripsSse2(Pixel565* surface, int pitch)
{
    for (int firstRow = STATIC_FIRST_ROW; firstRow <= STATIC_LAST_ROW; firstRow += SSE2_LANES)
    {
        const int rows = std::min(SSE2_LANES, STATIC_LAST_ROW + 1 - firstRow);
        Pixel565* first = surface + static_cast<std::ptrdiff_t>(firstRow) * pitch;
        auto rowAt = [&](int j) { return first + static_cast<std::ptrdiff_t>(j) * pitch; };
        if (firstRow == STATIC_FIRST_ROW)
            QuarterRowSse2(s_sse2Quarters[0] + QUARTER_PAD, rowAt(0));
        for (int j = 1; j <= rows; ++j)
            QuarterRowSse2(s_sse2Quarters[j] + QUARTER_PAD, rowAt(j));
        QuarterRowSse2(s_sse2FinalAbove + QUARTER_PAD, rowAt(-1));
        MakeEarlyBOfLanesSse2(std::make_integer_sequence<int, SSE2_LANES>{});
        RunStripSse2();
        for (int lane = 0; lane < rows; ++lane)
            CopyRowOutSse2(rowAt(lane), s_sse2Rows[lane] + SkewOf(lane));
        std::memcpy(s_sse2Quarters[0], s_sse2Quarters[SSE2_LANES], sizeof(s_sse2Quarters[0]));
    }
}

} // namespace

void SmoothStaticSse2(Pixel565* surface, int pitch)
{
    SmoothStripsSse2(surface, pitch);
}
