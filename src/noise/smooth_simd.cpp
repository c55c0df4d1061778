// The in-place smoothing as a wavefront over strips of rows, with SSE2 and AVX2, and the run-time
// choice of path.
//
// Each new pixel is B + q(new above) + q(new left), where B = q(old below) + q(old right)
// depends only on values the pass has not yet replaced. So the dependence runs only upwards and
// leftwards, and a front that is skewed by a few columns per row can be worked on all at once:
// a strip of rows becomes one vector lane per row, lane r working on column t - skew(r) at step
// t. Lane r then finds its left neighbour in its own lane one step back and its upper neighbour
// in lane r - 1 two steps back (four across the two halves of an AVX2 register, whose lane
// shift is slower), so the only chain from step to step is one shift, one mask and one add.
//
// A strip goes through static buffers: q of each old row is made once; B is formed from those
// rows as each block is loaded and transposed into the skewed layout; the recurrence runs; the
// block is transposed back into a row buffer, and the rows are copied out. Every lane starts from
// zero and sees zero terms before column 1, so it holds zero there and the left edge needs no
// case of its own inside the recurrence. Sums are taken modulo 2^16 like the plain loop's, so the
// order of the additions does not change a word.
//
// Measured on Zen 3 and no faster than this form (within 3 %), so not kept: storing the middle
// blocks straight into the surface instead of through the row buffer; running lane 8 one or two
// blocks behind lane 7 so that the step needs one shuffle instead of two; transposing the next
// block while the current block's steps run; building the halves with blends of whole-register
// loads instead of inserts; one pass that makes B rows instead of quarter rows (a third slower);
// a multiply in place of the shift in the step (slower: it lengthens the chain); making the next
// strip's quarter rows in the same loop as this strip's copy-out (slower).
#include "noise/smooth_simd.h"

#include "noise/frame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#define TVSTATIC_HAVE_SSE2 1
#include <immintrin.h>
// gcc for 64-bit Windows does not align the stack for 32-byte spills, so AVX2 code built there
// can fault on an aligned spill; that build keeps to SSE2.
#if !defined(_WIN32)
#define TVSTATIC_HAVE_AVX2 1
#endif
#endif

namespace
{

// Column 319, the ring on the right: the last right neighbour a composed pixel reads.
constexpr int RIGHT_RING_COLUMN = STATIC_FIRST_COLUMN + STATIC_COLUMNS;
// Columns 0 to 319: all a row the smoothing reads.
constexpr int ROW_READ_WORDS = RIGHT_RING_COLUMN + 1;

bool s_pathChosen = false;
SmoothingPath s_activePath = SmoothingPath::PLAIN;

// Where row `lane` of a strip keeps its words in the row buffer: column x at word x + skew.
template <int Lanes> constexpr int SkewOf(int lane)
{
    // Two columns a row; the AVX2 form adds two more between its halves, lanes 7 and 8.
    return 2 * lane + (Lanes > 8 && lane >= Lanes / 2 ? 2 : 0);
}

// The row buffer's length in words: every column of the last lane, rounded up to whole blocks.
template <int Lanes> constexpr int RowWordsOf()
{
    const int used = SkewOf<Lanes>(Lanes - 1) + RIGHT_RING_COLUMN;
    return (used + Lanes - 1) / Lanes * Lanes;
}

// q of the old words of a strip's rows and of the row below it (row j of the strip at j), with
// zeros on both sides that nothing ever writes: a lane reads up to its skew in columns before
// column 0 and past column 319. Each row's quarters are made once: the last row's become the
// next strip's first.
constexpr int QUARTER_PAD = 48;
constexpr int QUARTER_ROW_WORDS = QUARTER_PAD + ROW_READ_WORDS + QUARTER_PAD;

// B of each lane's first words, where the left edge needs care, is made before the strip runs:
// lanes must see zeros before column 1, and column 1 takes the ring's column 0 as its left
// neighbour. Past these words B is formed straight from the quarter rows as a block is loaded.
template <int Lanes> constexpr int EarlyWordsOf()
{
    return (SkewOf<Lanes>(Lanes - 1) + 2 + 7) / 8 * 8;
}

bool CpuHasAvx2()
{
#if defined(TVSTATIC_HAVE_AVX2)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

SmoothingPath BestSmoothingPath()
{
    if (SmoothingPathSupported(SmoothingPath::AVX2))
        return SmoothingPath::AVX2;
    if (SmoothingPathSupported(SmoothingPath::SSE2))
        return SmoothingPath::SSE2;
    return SmoothingPath::PLAIN;
}

#if defined(TVSTATIC_HAVE_SSE2)

constexpr int SSE2_LANES = 8;
constexpr int SSE2_ROW_WORDS = RowWordsOf<SSE2_LANES>();
constexpr int SSE2_EARLY_WORDS = EarlyWordsOf<SSE2_LANES>();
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
    constexpr int SKEW = SkewOf<SSE2_LANES>(Lane);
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
        ((m[Lanes] = LaneBSse2<Lanes>(word - SkewOf<SSE2_LANES>(Lanes))), ...);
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
    for (int x = STATIC_FIRST_COLUMN; x + SSE2_LANES <= RIGHT_RING_COLUMN; x += SSE2_LANES)
        Store128(row + x, Load128(bufferRow + x));
    const int last = RIGHT_RING_COLUMN - SSE2_LANES;
    Store128(row + last, Load128(bufferRow + last));
}

template <int... Lanes> void MakeEarlyBOfLanesSse2(std::integer_sequence<int, Lanes...>)
{
    (MakeEarlyBSse2<Lanes>(), ...);
}

// As the AVX2 form below, eight rows a strip.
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
            CopyRowOutSse2(rowAt(lane), s_sse2Rows[lane] + SkewOf<SSE2_LANES>(lane));
        std::memcpy(s_sse2Quarters[0], s_sse2Quarters[SSE2_LANES], sizeof(s_sse2Quarters[0]));
    }
}

#endif // TVSTATIC_HAVE_SSE2

#if defined(TVSTATIC_HAVE_AVX2)

constexpr int AVX2_LANES = 16;
constexpr int AVX2_ROW_WORDS = RowWordsOf<AVX2_LANES>();
alignas(32) Pixel565 s_avx2Rows[AVX2_LANES][AVX2_ROW_WORDS];
constexpr int QUARTER_ROWS = AVX2_LANES + 1;
alignas(32) Pixel565 s_avx2Quarters[QUARTER_ROWS][QUARTER_ROW_WORDS];
// q of the row above the strip, already final: a term of the first lane only.
alignas(32) Pixel565 s_avx2FinalAbove[QUARTER_ROW_WORDS];
constexpr int EARLY_WORDS = EarlyWordsOf<AVX2_LANES>();
alignas(32) Pixel565 s_avx2EarlyB[AVX2_LANES][EARLY_WORDS];

__attribute__((target("avx2"))) inline __m256i Load256(const Pixel565* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void Store256(Pixel565* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

__attribute__((target("avx2"))) inline __m256i Quarter256(__m256i w)
{
    return _mm256_and_si256(_mm256_srli_epi16(w, 2),
                            _mm256_set1_epi16(static_cast<short>(SMOOTH_MASK)));
}

__attribute__((target("avx2"))) void QuarterRowAvx2(Pixel565* out, const Pixel565* row)
{
    for (int x = 0; x < ROW_READ_WORDS; x += AVX2_LANES)
        Store256(out + x, Quarter256(Load256(row + x)));
}

// B = q(below) + q(right), plus q(above) for the first lane, of eight columns from x on.
template <int Lane> __attribute__((target("avx2"))) inline __m128i LaneB(int x)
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
template <int Lane> __attribute__((target("avx2"))) void MakeEarlyB()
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

template <int... Lanes>
__attribute__((target("avx2"))) void MakeEarlyBOfLanes(std::integer_sequence<int, Lanes...>)
{
    (MakeEarlyB<Lanes>(), ...);
}

// Transposes 8 x 8 words within each 128-bit half: m[i] word j becomes m[j] word i, in both
// halves at once.
__attribute__((target("avx2"))) inline void TransposeHalves8x8(__m256i (&m)[8])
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
__attribute__((target("avx2"))) inline __m256i StepAvx2(__m256i b, __m256i& q1, __m256i& q2,
                                                        __m256i& q3, __m256i& q4)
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
template <int Lane> __attribute__((target("avx2"))) inline __m256i LoadRowPair(int word, bool early)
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
__attribute__((target("avx2"))) inline void LoadBlock(__m256i (&m)[8], int word, bool early,
                                                      std::integer_sequence<int, Lanes...>)
{
    ((m[Lanes] = LoadRowPair<Lanes>(word, early)), ...);
}

__attribute__((target("avx2"))) inline void StoreRowPair(int lane, int word, __m256i pair)
{
    _mm_store_si128(reinterpret_cast<__m128i*>(&s_avx2Rows[lane][word]),
                    _mm256_castsi256_si128(pair));
    _mm_store_si128(reinterpret_cast<__m128i*>(&s_avx2Rows[lane + 8][word]),
                    _mm256_extracti128_si256(pair, 1));
}

__attribute__((target("avx2"))) void RunStripAvx2()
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

__attribute__((target("avx2"))) void CopyRowOutAvx2(Pixel565* row, const Pixel565* bufferRow)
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
__attribute__((target("avx2"))) void SmoothStripsAvx2(Pixel565* surface, int pitch)
{
    for (int firstRow = STATIC_FIRST_ROW; firstRow <= STATIC_LAST_ROW; firstRow += AVX2_LANES)
    {
        const int rows = std::min(AVX2_LANES, STATIC_LAST_ROW + 1 - firstRow);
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

__attribute__((target("avx2"))) void CopyWordsAvx2Unchecked(Pixel565* to, const Pixel565* from,
                                                            std::size_t words)
{
    auto* out = reinterpret_cast<char*>(to);
    const auto* in = reinterpret_cast<const char*>(from);
    const std::size_t bytes = words * sizeof(Pixel565);
    Store256(to, Load256(from));
    // From the first 32-byte boundary past the start; the last store may overlap the one before.
    std::size_t at = 32 - (reinterpret_cast<std::uintptr_t>(out) & 31u);
    for (; at + 32 <= bytes; at += 32)
        _mm256_store_si256(reinterpret_cast<__m256i*>(out + at),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + bytes - 32),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + bytes - 32)));
}

#endif // TVSTATIC_HAVE_AVX2

} // namespace

bool SmoothingPathSupported(SmoothingPath path)
{
    switch (path)
    {
    case SmoothingPath::PLAIN:
        return true;
    case SmoothingPath::SSE2:
#if defined(TVSTATIC_HAVE_SSE2)
        return true;
#else
        return false;
#endif
    case SmoothingPath::AVX2:
        return CpuHasAvx2();
    }
    return false;
}

SmoothingPath ActiveSmoothingPath()
{
    if (!s_pathChosen)
    {
        s_activePath = BestSmoothingPath();
        s_pathChosen = true;
    }
    return s_activePath;
}

bool SetSmoothingPath(SmoothingPath path)
{
    if (!SmoothingPathSupported(path))
        return false;
    s_activePath = path;
    s_pathChosen = true;
    return true;
}

void SmoothStaticSse2(Pixel565* surface, int pitch)
{
#if defined(TVSTATIC_HAVE_SSE2)
    SmoothStripsSse2(surface, pitch);
#else
    SmoothStaticReference(surface, pitch);
#endif
}

void SmoothStaticAvx2(Pixel565* surface, int pitch)
{
#if defined(TVSTATIC_HAVE_AVX2)
    SmoothStripsAvx2(surface, pitch);
#else
    SmoothStaticReference(surface, pitch);
#endif
}

void CopyWordsAvx2(Pixel565* to, const Pixel565* from, std::size_t words)
{
#if defined(TVSTATIC_HAVE_AVX2)
    CopyWordsAvx2Unchecked(to, from, words);
#else
    std::memcpy(to, from, words * sizeof(Pixel565));
#endif
}
