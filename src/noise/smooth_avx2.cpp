// The in-place smoothing as a wavefront over strips of sixteen rows, with AVX2 (see smooth.cpp
// and smooth_strips.h for the method).
#include "noise/smooth.h"

#include "noise/vector_paths.h"

#if defined(TVSTATIC_HAVE_AVX2)
#include "noise/avx2_words.h"
#include "noise/smooth_strips.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{

constexpr int AVX2_LANES = 16;
constexpr int AVX2_ROW_WORDS = RowWordsOf<AVX2_LANES>();
alignas(32) Pixel565 s_avx2Rows[AVX2_LANES][AVX2_ROW_WORDS];
constexpr int QUARTER_ROWS = AVX2_LANES + 1;
alignas(32) Pixel565 s_avx2Quarters[QUARTER_ROWS][QUARTER_ROW_WORDS];
// q of the row above the strip, already final: a term of the first lane only.
alignas(32) Pixel565 s_avx2FinalAbove[QUARTER_ROW_WORDS];
constexpr int EARLY_WORDS = EarlyWordsOf<AVX2_LANES>();
alignas(32) Pixel565 s_avx2EarlyB[AVX2_LANES][EARLY_WORDS];

inline __m256i Quarter256(__m256i w)
{
    return _mm256_and_si256(_mm256_srli_epi16(w, 2),
                            _mm256_set1_epi16(static_cast<short>(SMOOTH_MASK)));
}

void QuarterRowAvx2(Pixel565* out, const Pixel565* row)
{
    for (int x = 0; x < ROW_READ_WORDS; x += AVX2_LANES)
        Store256(out + x, Quarter256(Load256(row + x)));
}

// B = q(below) + q(right), plus q(above) for the first lane, of eight columns from x on.
template <int Lane> inline __m128i LaneB(int x)
{
    const auto* below =
        reinterpret_cast<const __m128i*>(&s_avx2Quarters[Lane + 1][QUARTER_PAD + x]);
    const auto* right =
        reinterpret_cast<const __m128i*>(&s_avx2Quarters[Lane][QUARTER_PAD + x + 1]);
    __m128i sum = _mm_add_epi16(_mm_loadu_si128(below), _mm_loadu_si128(right));
    if constexpr (Lane == 0)
        sum = _mm_add_epi16(sum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                     &s_avx2FinalAbove[QUARTER_PAD + x])));
    return sum;
}

// The early words of one lane: B where it applies, zero before column 1 (the quarter rows'
// padding already gives zero below column -1), and the ring's column 0 added to column 1.
template <int Lane> void MakeEarlyB()
{
    constexpr int SKEW = SkewOf<AVX2_LANES>(Lane);
    Pixel565* early = s_avx2EarlyB[Lane];
    for (int word = 0; word < EARLY_WORDS; word += 8)
        _mm_store_si128(reinterpret_cast<__m128i*>(early + word), LaneB<Lane>(word - SKEW));
    if constexpr (SKEW >= 1)
        early[SKEW - 1] = 0;
    early[SKEW] = 0;
    early[SKEW + 1] = static_cast<Pixel565>(early[SKEW + 1] + s_avx2Quarters[Lane][QUARTER_PAD]);
}

template <int... Lanes> void MakeEarlyBOfLanes(std::integer_sequence<int, Lanes...>)
{
    (MakeEarlyB<Lanes>(), ...);
}

// Transposes 8 x 8 words within each 128-bit half: m[i] word j becomes m[j] word i, in both
// halves at once.
inline void TransposeHalves8x8(__m256i (&m)[8])
{
    const __m256i b0 = _mm256_unpacklo_epi16(m[0], m[1]);
    const __m256i b1 = _mm256_unpackhi_epi16(m[0], m[1]);
    const __m256i b2 = _mm256_unpacklo_epi16(m[2], m[3]);
    const __m256i b3 = _mm256_unpackhi_epi16(m[2], m[3]);
    const __m256i b4 = _mm256_unpacklo_epi16(m[4], m[5]);
    const __m256i b5 = _mm256_unpackhi_epi16(m[4], m[5]);
    const __m256i b6 = _mm256_unpacklo_epi16(m[6], m[7]);
    const __m256i b7 = _mm256_unpackhi_epi16(m[6], m[7]);
    const __m256i c0 = _mm256_unpacklo_epi32(b0, b2);
    const __m256i c1 = _mm256_unpackhi_epi32(b0, b2);
    const __m256i c2 = _mm256_unpacklo_epi32(b1, b3);
    const __m256i c3 = _mm256_unpackhi_epi32(b1, b3);
    const __m256i c4 = _mm256_unpacklo_epi32(b4, b6);
    const __m256i c5 = _mm256_unpackhi_epi32(b4, b6);
    const __m256i c6 = _mm256_unpacklo_epi32(b5, b7);
    const __m256i c7 = _mm256_unpackhi_epi32(b5, b7);
    m[0] = _mm256_unpacklo_epi64(c0, c4);
    m[1] = _mm256_unpackhi_epi64(c0, c4);
    m[2] = _mm256_unpacklo_epi64(c1, c5);
    m[3] = _mm256_unpackhi_epi64(c1, c5);
    m[4] = _mm256_unpacklo_epi64(c2, c6);
    m[5] = _mm256_unpackhi_epi64(c2, c6);
    m[6] = _mm256_unpacklo_epi64(c3, c7);
    m[7] = _mm256_unpackhi_epi64(c3, c7);
}

// Lane r's left neighbour is in q1; its upper neighbour is lane r - 1 of q2 within a 128-bit
// half, and lane 7 of q4 for lane 8. Returns the step's new values.
inline __m256i StepAvx2(__m256i b, __m256i& q1, __m256i& q2, __m256i& q3, __m256i& q4)
{
    // One shift moves every lane up by one within its half (lane 0 gets zero) and brings lane 7
    // of q4 into lane 8.
    const __m256i lane7Into8 =
        _mm256_inserti128_si256(_mm256_setzero_si256(), _mm256_castsi256_si128(q4), 1);
    const __m256i above = _mm256_alignr_epi8(q2, lane7Into8, 14);
    __m256i partial = _mm256_add_epi16(b, above);
    // Kept apart so that the compiler cannot regroup the sum and put two additions on the
    // step-to-step chain.
    __asm__("" : "+x"(partial));
    const __m256i value = _mm256_add_epi16(partial, q1);
    q4 = q3;
    q3 = q2;
    q2 = q1;
    q1 = Quarter256(value);
    return value;
}

// Rows r and r + 8 share register r, one in each 128-bit half, so that transposing within the
// halves alone gives steps whose lanes are rows 0 to 15.
template <int Lane> inline __m256i LoadRowPair(int word, bool early)
{
    if (early)
        return _mm256_inserti128_si256(
            _mm256_castsi128_si256(
                _mm_load_si128(reinterpret_cast<const __m128i*>(&s_avx2EarlyB[Lane][word]))),
            _mm_load_si128(reinterpret_cast<const __m128i*>(&s_avx2EarlyB[Lane + 8][word])), 1);
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(LaneB<Lane>(word - SkewOf<AVX2_LANES>(Lane))),
        LaneB<Lane + 8>(word - SkewOf<AVX2_LANES>(Lane + 8)), 1);
}

template <int... Lanes>
inline void LoadBlock(__m256i (&m)[8], int word, bool early, std::integer_sequence<int, Lanes...>)
{
    ((m[Lanes] = LoadRowPair<Lanes>(word, early)), ...);
}

inline void StoreRowPair(int lane, int word, __m256i pair)
{
    _mm_store_si128(reinterpret_cast<__m128i*>(&s_avx2Rows[lane][word]),
                    _mm256_castsi256_si128(pair));
    _mm_store_si128(reinterpret_cast<__m128i*>(&s_avx2Rows[lane + 8][word]),
                    _mm256_extracti128_si256(pair, 1));
}

void RunStripAvx2()
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i q1 = zero;
    __m256i q2 = zero;
    __m256i q3 = zero;
    __m256i q4 = zero;
    // Eight columns at a time: the eight registers of a half block and the four of q fit the
    // sixteen the processor has.
    for (int word = 0; word < AVX2_ROW_WORDS; word += 8)
    {
        __m256i m[8];
        LoadBlock(m, word, word < EARLY_WORDS, std::make_integer_sequence<int, 8>{});
        TransposeHalves8x8(m);
#pragma GCC unroll 8
        for (int step = 0; step < 8; ++step)
            m[step] = StepAvx2(m[step], q1, q2, q3, q4);
        TransposeHalves8x8(m);
#pragma GCC unroll 8
        for (int lane = 0; lane < 8; ++lane)
            StoreRowPair(lane, word, m[lane]);
    }
}

void CopyRowOutAvx2(Pixel565* row, const Pixel565* bufferRow)
{
    Store256(row + STATIC_FIRST_COLUMN, Load256(bufferRow + STATIC_FIRST_COLUMN));
    const auto address = reinterpret_cast<std::uintptr_t>(row + STATIC_FIRST_COLUMN);
    int x = STATIC_FIRST_COLUMN + static_cast<int>(((32 - (address & 31u)) & 31u) / 2u);
    if (x == STATIC_FIRST_COLUMN)
        x += AVX2_LANES;
    for (; x + AVX2_LANES <= RIGHT_RING_COLUMN; x += AVX2_LANES)
        Store256(row + x, Load256(bufferRow + x));
    const int last = RIGHT_RING_COLUMN - AVX2_LANES;
    Store256(row + last, Load256(bufferRow + last));
}

// The rows of a strip are all read before any is written back, so every B sees old words,
// and the row above the strip is final by then. Lanes past the last row run on whatever their
// quarter rows hold and are not written back: no lane depends on a lane below it.
void SmoothStripsAvx2(Pixel565* surface, int pitch)
{
    for (int firstRow = STATIC_FIRST_ROW; firstRow <= STATIC_LAST_ROW; firstRow += AVX2_LANES)
    {
        // Not std::min: an instance of it built here with AVX2 could be the one every file links.
        const int left = STATIC_LAST_ROW + 1 - firstRow;
        const int rows = left < AVX2_LANES ? left : AVX2_LANES;
        Pixel565* first = surface + static_cast<std::ptrdiff_t>(firstRow) * pitch;
        auto rowAt = [&](int j) { return first + static_cast<std::ptrdiff_t>(j) * pitch; };
        if (firstRow == STATIC_FIRST_ROW)
            QuarterRowAvx2(s_avx2Quarters[0] + QUARTER_PAD, rowAt(0));
        for (int j = 1; j <= rows; ++j)
            QuarterRowAvx2(s_avx2Quarters[j] + QUARTER_PAD, rowAt(j));
        QuarterRowAvx2(s_avx2FinalAbove + QUARTER_PAD, rowAt(-1));
        MakeEarlyBOfLanes(std::make_integer_sequence<int, AVX2_LANES>{});
        RunStripAvx2();
        for (int lane = 0; lane < rows; ++lane)
            CopyRowOutAvx2(first + static_cast<std::ptrdiff_t>(lane) * pitch,
                           s_avx2Rows[lane] + SkewOf<AVX2_LANES>(lane));
        std::memcpy(s_avx2Quarters[0], s_avx2Quarters[AVX2_LANES], sizeof(s_avx2Quarters[0]));
    }
}

} // namespace

void SmoothStaticAvx2(Pixel565* surface, int pitch)
{
    SmoothStripsAvx2(surface, pitch);
}

#endif // TVSTATIC_HAVE_AVX2
