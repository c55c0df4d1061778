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
// A strip goes through a static row buffer: B of every row laid out at its skew, transposed
// block by block into the skewed layout, run through the recurrence, transposed back in place,
// and copied out. Sums are taken modulo 2^16 like the plain loop's, so the order of the additions
// does not change a word.
#include "noise/smooth_simd.h"

#include "noise/frame.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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

bool s_pathChosen = false;
SmoothingPath s_activePath = SmoothingPath::PLAIN;

Pixel565 QuarterWord(Pixel565 w)
{
    return static_cast<Pixel565>((w >> 2) & SMOOTH_MASK);
}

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

// Clears a row's words that lie before column 1 or after column 318, and adds to column 1 the
// quartered ring pixel at column 0, its left neighbour. Lanes start from zero, so a lane whose
// inputs are zero before column 1 stays zero there and needs no special case at the left edge.
template <int Lanes> void FinishStripRow(Pixel565* bufferRow, int lane, const Pixel565* row)
{
    constexpr int ROW_WORDS = RowWordsOf<Lanes>();
    const int skew = SkewOf<Lanes>(lane);
    std::memset(bufferRow, 0, static_cast<std::size_t>(skew + 1) * sizeof(Pixel565));
    const int after = skew + RIGHT_RING_COLUMN;
    std::memset(bufferRow + after, 0,
                static_cast<std::size_t>(ROW_WORDS - after) * sizeof(Pixel565));
    bufferRow[skew + STATIC_FIRST_COLUMN] =
        static_cast<Pixel565>(bufferRow[skew + STATIC_FIRST_COLUMN] + QuarterWord(row[0]));
}

// Copies a finished strip from the row buffer back to the surface.
template <int Lanes>
void CopyStripOut(const Pixel565* buffer, Pixel565* surface, int pitch, int firstRow, int rows)
{
    constexpr int ROW_WORDS = RowWordsOf<Lanes>();
    for (int lane = 0; lane < rows; ++lane)
    {
        Pixel565* row = surface + static_cast<std::ptrdiff_t>(firstRow + lane) * pitch;
        std::memcpy(row + STATIC_FIRST_COLUMN,
                    buffer + lane * ROW_WORDS + SkewOf<Lanes>(lane) + STATIC_FIRST_COLUMN,
                    static_cast<std::size_t>(STATIC_COLUMNS) * sizeof(Pixel565));
    }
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
alignas(16) Pixel565 s_sse2Rows[SSE2_LANES][SSE2_ROW_WORDS];

inline __m128i Quarter128(__m128i w)
{
    return _mm_and_si128(_mm_srli_epi16(w, 2), _mm_set1_epi16(static_cast<short>(SMOOTH_MASK)));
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

// B of 8 columns from x on. The strip's first row also takes its upper neighbours, already
// final, since no lane above holds them.
inline void LoadGroupSse2(Pixel565* out, const Pixel565* row, int pitch, int x, bool firstLane)
{
    __m128i sum = _mm_add_epi16(
        Quarter128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + pitch + x))),
        Quarter128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 1))));
    if (firstLane)
        sum = _mm_add_epi16(
            sum, Quarter128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row - pitch + x))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), sum);
}

// B of one row into its buffer row; the last group overlaps the one before so that no load
// passes column 319.
void LoadStripRowSse2(Pixel565* bufferRow, int lane, const Pixel565* row, int pitch)
{
    Pixel565* out = bufferRow + SkewOf<SSE2_LANES>(lane);
    for (int x = STATIC_FIRST_COLUMN; x + SSE2_LANES <= RIGHT_RING_COLUMN; x += SSE2_LANES)
        LoadGroupSse2(out, row, pitch, x, lane == 0);
    LoadGroupSse2(out, row, pitch, RIGHT_RING_COLUMN - SSE2_LANES, lane == 0);
    FinishStripRow<SSE2_LANES>(bufferRow, lane, row);
}

void RunStripSse2()
{
    const __m128i zero = _mm_setzero_si128();
    __m128i q1 = zero; // q of the previous step's values: the left neighbours
    __m128i q2 = zero; // two steps back: lane r - 1 of it holds lane r's upper neighbours
    for (int block = 0; block < SSE2_ROW_WORDS; block += SSE2_LANES)
    {
        __m128i m[SSE2_LANES];
        for (int lane = 0; lane < SSE2_LANES; ++lane)
            m[lane] = _mm_load_si128(reinterpret_cast<const __m128i*>(&s_sse2Rows[lane][block]));
        Transpose8x8(m);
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
        for (int lane = 0; lane < SSE2_LANES; ++lane)
            _mm_store_si128(reinterpret_cast<__m128i*>(&s_sse2Rows[lane][block]), m[lane]);
    }
}

#endif // TVSTATIC_HAVE_SSE2

#if defined(TVSTATIC_HAVE_AVX2)

constexpr int AVX2_LANES = 16;
constexpr int AVX2_ROW_WORDS = RowWordsOf<AVX2_LANES>();
alignas(32) Pixel565 s_avx2Rows[AVX2_LANES][AVX2_ROW_WORDS];

__attribute__((target("avx2"))) inline __m256i Quarter256(__m256i w)
{
    return _mm256_and_si256(_mm256_srli_epi16(w, 2),
                            _mm256_set1_epi16(static_cast<short>(SMOOTH_MASK)));
}

// Transposes 16 x 16 words in place: each half of eight rows is transposed within each 128-bit
// half of its registers, then the halves are exchanged.
__attribute__((target("avx2"))) inline void Transpose16x16(__m256i (&m)[16])
{
    __m256i d[16];
    for (int half = 0; half < 2; ++half)
    {
        const __m256i* a = m + 8 * half;
        const __m256i b0 = _mm256_unpacklo_epi16(a[0], a[1]);
        const __m256i b1 = _mm256_unpackhi_epi16(a[0], a[1]);
        const __m256i b2 = _mm256_unpacklo_epi16(a[2], a[3]);
        const __m256i b3 = _mm256_unpackhi_epi16(a[2], a[3]);
        const __m256i b4 = _mm256_unpacklo_epi16(a[4], a[5]);
        const __m256i b5 = _mm256_unpackhi_epi16(a[4], a[5]);
        const __m256i b6 = _mm256_unpacklo_epi16(a[6], a[7]);
        const __m256i b7 = _mm256_unpackhi_epi16(a[6], a[7]);
        const __m256i c0 = _mm256_unpacklo_epi32(b0, b2);
        const __m256i c1 = _mm256_unpackhi_epi32(b0, b2);
        const __m256i c2 = _mm256_unpacklo_epi32(b1, b3);
        const __m256i c3 = _mm256_unpackhi_epi32(b1, b3);
        const __m256i c4 = _mm256_unpacklo_epi32(b4, b6);
        const __m256i c5 = _mm256_unpackhi_epi32(b4, b6);
        const __m256i c6 = _mm256_unpacklo_epi32(b5, b7);
        const __m256i c7 = _mm256_unpackhi_epi32(b5, b7);
        __m256i* out = d + 8 * half;
        out[0] = _mm256_unpacklo_epi64(c0, c4);
        out[1] = _mm256_unpackhi_epi64(c0, c4);
        out[2] = _mm256_unpacklo_epi64(c1, c5);
        out[3] = _mm256_unpackhi_epi64(c1, c5);
        out[4] = _mm256_unpacklo_epi64(c2, c6);
        out[5] = _mm256_unpackhi_epi64(c2, c6);
        out[6] = _mm256_unpacklo_epi64(c3, c7);
        out[7] = _mm256_unpackhi_epi64(c3, c7);
    }
    for (int column = 0; column < 8; ++column)
    {
        m[column] = _mm256_permute2x128_si256(d[column], d[column + 8], 0x20);
        m[column + 8] = _mm256_permute2x128_si256(d[column], d[column + 8], 0x31);
    }
}

__attribute__((target("avx2"))) inline void LoadGroupAvx2(Pixel565* out, const Pixel565* row,
                                                          int pitch, int x, bool firstLane)
{
    __m256i sum = _mm256_add_epi16(
        Quarter256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + pitch + x))),
        Quarter256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x + 1))));
    if (firstLane)
        sum = _mm256_add_epi16(
            sum, Quarter256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row - pitch + x))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), sum);
}

__attribute__((target("avx2"))) void LoadStripRowAvx2(Pixel565* bufferRow, int lane,
                                                      const Pixel565* row, int pitch)
{
    Pixel565* out = bufferRow + SkewOf<AVX2_LANES>(lane);
    for (int x = STATIC_FIRST_COLUMN; x + AVX2_LANES <= RIGHT_RING_COLUMN; x += AVX2_LANES)
        LoadGroupAvx2(out, row, pitch, x, lane == 0);
    LoadGroupAvx2(out, row, pitch, RIGHT_RING_COLUMN - AVX2_LANES, lane == 0);
    FinishStripRow<AVX2_LANES>(bufferRow, lane, row);
}

__attribute__((target("avx2"))) void RunStripAvx2()
{
    const __m256i zero = _mm256_setzero_si256();
    // q of the values one to four steps back. Lane r's left neighbour is in q1; its upper
    // neighbour is lane r - 1 of q2 within a 128-bit half, and lane 7 of q4 for lane 8.
    __m256i q1 = zero;
    __m256i q2 = zero;
    __m256i q3 = zero;
    __m256i q4 = zero;
    for (int block = 0; block < AVX2_ROW_WORDS; block += AVX2_LANES)
    {
        __m256i m[AVX2_LANES];
        for (int lane = 0; lane < AVX2_LANES; ++lane)
            m[lane] = _mm256_load_si256(reinterpret_cast<const __m256i*>(&s_avx2Rows[lane][block]));
        Transpose16x16(m);
        for (int step = 0; step < AVX2_LANES; ++step)
        {
            const __m256i withinHalves = _mm256_bslli_epi128(q2, 2);
            const __m256i acrossHalves =
                _mm256_bsrli_epi128(_mm256_permute2x128_si256(q4, q4, 0x08), 14);
            __m256i partial =
                _mm256_add_epi16(m[step], _mm256_add_epi16(withinHalves, acrossHalves));
            // Kept apart so that the compiler cannot regroup the sum and put two additions on
            // the step-to-step chain.
            __asm__("" : "+x"(partial));
            const __m256i value = _mm256_add_epi16(partial, q1);
            q4 = q3;
            q3 = q2;
            q2 = q1;
            q1 = Quarter256(value);
            m[step] = value;
        }
        Transpose16x16(m);
        for (int lane = 0; lane < AVX2_LANES; ++lane)
            _mm256_store_si256(reinterpret_cast<__m256i*>(&s_avx2Rows[lane][block]), m[lane]);
    }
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
    for (int firstRow = STATIC_FIRST_ROW; firstRow <= STATIC_LAST_ROW; firstRow += SSE2_LANES)
    {
        const int rows = std::min(SSE2_LANES, STATIC_LAST_ROW + 1 - firstRow);
        for (int lane = 0; lane < SSE2_LANES; ++lane)
        {
            if (lane < rows)
                LoadStripRowSse2(s_sse2Rows[lane], lane,
                                 surface + static_cast<std::ptrdiff_t>(firstRow + lane) * pitch,
                                 pitch);
            else
                std::memset(s_sse2Rows[lane], 0, sizeof(s_sse2Rows[lane]));
        }
        RunStripSse2();
        CopyStripOut<SSE2_LANES>(&s_sse2Rows[0][0], surface, pitch, firstRow, rows);
    }
#else
    SmoothStaticReference(surface, pitch);
#endif
}

void SmoothStaticAvx2(Pixel565* surface, int pitch)
{
#if defined(TVSTATIC_HAVE_AVX2)
    for (int firstRow = STATIC_FIRST_ROW; firstRow <= STATIC_LAST_ROW; firstRow += AVX2_LANES)
    {
        const int rows = std::min(AVX2_LANES, STATIC_LAST_ROW + 1 - firstRow);
        for (int lane = 0; lane < AVX2_LANES; ++lane)
        {
            if (lane < rows)
                LoadStripRowAvx2(s_avx2Rows[lane], lane,
                                 surface + static_cast<std::ptrdiff_t>(firstRow + lane) * pitch,
                                 pitch);
            else
                std::memset(s_avx2Rows[lane], 0, sizeof(s_avx2Rows[lane]));
        }
        RunStripAvx2();
        CopyStripOut<AVX2_LANES>(&s_avx2Rows[0][0], surface, pitch, firstRow, rows);
    }
#else
    SmoothStaticReference(surface, pitch);
#endif
}
