// The smoothing on levels as a wavefront over strips of 64 rows in byte lanes, with AVX-512BW:
// the method of smooth_levels_avx2.cpp with four 128-bit quarters a register instead of two.
// The 32 registers hold a whole block of sixteen steps without spilling.

// gcc 12's AVX-512 intrinsics pass _mm512_undefined_epi32() as the unused source of their
// builtins, which its own uninitialised-value warnings then report from inside the headers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "noise/smooth_levels.h"

#include "noise/vector_paths.h"

#if defined(TVSTATIC_HAVE_AVX512)
#include "noise/avx2_words.h"
#include "noise/static_area.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace
{

constexpr int LANES = 64;
constexpr int QUARTER_LANES = 16;
constexpr int RIGHT_RING_COLUMN = STATIC_FIRST_COLUMN + STATIC_COLUMNS;

constexpr int SkewOfLane(int lane)
{
    return 2 * lane;
}

// Steps of a strip: every column of the last lane, in whole blocks of sixteen.
constexpr int STRIP_STEPS = (SkewOfLane(LANES - 1) + RIGHT_RING_COLUMN + 15) / 16 * 16;
// The first steps, where a lane must hold zero before column 1 and column 1 takes the ring's
// column 0 as its left neighbour: their B is made before the strip runs.
constexpr int EARLY_STEPS = (SkewOfLane(LANES - 1) + 2 + 15) / 16 * 16;

static_assert(LEVEL_COLUMN_0 >= SkewOfLane(LANES - 1), "a lane reads its skew before column 0");
static_assert(LEVEL_COLUMN_0 + STRIP_STEPS + 17 <= 2 * LEVEL_ROW_BYTES,
              "a lane reads at most into the next row");
static_assert(STATIC_FIRST_ROW + (STATIC_LAST_ROW / LANES) * LANES + LANES + 2 <= LEVEL_IMAGE_ROWS,
              "the last strip's unused lanes read rows that exist");

// Row r of a strip's results: the sum of column x at byte x + skew(r).
alignas(64) std::uint8_t s_sums[LANES][STRIP_STEPS];
alignas(64) std::uint8_t s_earlyB[LANES][EARLY_STEPS];

inline __m128i Load128(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The quarter of sixty-four sums: a 16-bit shift carries two bits of each byte's neighbour into
// bits 6 and 7, and the mask drops them.
inline __m512i QuarterLevels(__m512i sums)
{
    return _mm512_and_si512(_mm512_srli_epi16(sums, 2), _mm512_set1_epi8(7));
}

// B of sixteen columns from x on for row `row` of the image: below + right, and the final
// quarter of the row above for the strip's first lane.
template <int Lane> inline __m128i LaneB(int firstRow, int x)
{
    const std::uint8_t* row = g_levelImage[firstRow + Lane] + LEVEL_COLUMN_0 + x;
    __m128i sum = _mm_add_epi8(Load128(row + LEVEL_ROW_BYTES), Load128(row + 1));
    if constexpr (Lane == 0)
        sum = _mm_add_epi8(sum, Load128(row - LEVEL_ROW_BYTES));
    return sum;
}

template <int Lane> void MakeEarlyB(int firstRow)
{
    constexpr int SKEW = SkewOfLane(Lane);
    std::uint8_t* early = s_earlyB[Lane];
    for (int step = 0; step < EARLY_STEPS; step += 16)
        _mm_store_si128(reinterpret_cast<__m128i*>(early + step),
                        LaneB<Lane>(firstRow, step - SKEW));
    // Columns -1 and 0 read the ring's column 0 and must stay zero; column 1 adds it as its left.
    if constexpr (SKEW >= 1)
        early[SKEW - 1] = 0;
    early[SKEW] = 0;
    early[SKEW + 1] =
        static_cast<std::uint8_t>(early[SKEW + 1] + g_levelImage[firstRow + Lane][LEVEL_COLUMN_0]);
}

template <int... Lanes> void MakeEarlyBOfLanes(int firstRow, std::integer_sequence<int, Lanes...>)
{
    (MakeEarlyB<Lanes>(firstRow), ...);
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
template <int Lane> inline __m128i EarlyB(int step)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(&s_earlyB[Lane][step]));
}

template <int Lane> inline __m128i LateB(int firstRow, int step)
{
    return LaneB<Lane>(firstRow, step - SkewOfLane(Lane));
}

// Two 256-bit halves as one register, low first.
inline __m512i JoinHalves(__m256i low, __m256i high)
{
    return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

template <int Lane> inline __m512i LoadRowQuad(int firstRow, int step, bool early)
{
    constexpr int Q = QUARTER_LANES;
    if (early)
    {
        const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(EarlyB<Lane>(step)),
                                                    EarlyB<Lane + Q>(step), 1);
        const __m256i high = _mm256_inserti128_si256(
            _mm256_castsi128_si256(EarlyB<Lane + 2 * Q>(step)), EarlyB<Lane + 3 * Q>(step), 1);
        return JoinHalves(low, high);
    }
    const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(LateB<Lane>(firstRow, step)),
                                                LateB<Lane + Q>(firstRow, step), 1);
    const __m256i high =
        _mm256_inserti128_si256(_mm256_castsi128_si256(LateB<Lane + 2 * Q>(firstRow, step)),
                                LateB<Lane + 3 * Q>(firstRow, step), 1);
    return JoinHalves(low, high);
}

template <int... Lanes>
inline void LoadBlock(__m512i (&m)[16], int firstRow, int step, bool early,
                      std::integer_sequence<int, Lanes...>)
{
    ((m[Lanes] = LoadRowQuad<Lanes>(firstRow, step, early)), ...);
}

void RunStrip(int firstRow)
{
    __m512i q1 = _mm512_setzero_si512();
    __m512i q2 = q1;
    for (int step = 0; step < STRIP_STEPS; step += 16)
    {
        __m512i m[16];
        LoadBlock(m, firstRow, step, step < EARLY_STEPS, std::make_integer_sequence<int, 16>{});
        TransposeQuarters16x16(m);
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i)
            m[i] = StepLevels(m[i], q1, q2);
        TransposeQuarters16x16(m);
#pragma GCC unroll 16
        for (int lane = 0; lane < QUARTER_LANES; ++lane)
        {
            _mm_store_si128(reinterpret_cast<__m128i*>(&s_sums[lane][step]),
                            _mm512_castsi512_si128(m[lane]));
            _mm_store_si128(reinterpret_cast<__m128i*>(&s_sums[lane + QUARTER_LANES][step]),
                            _mm512_extracti32x4_epi32(m[lane], 1));
            _mm_store_si128(reinterpret_cast<__m128i*>(&s_sums[lane + 2 * QUARTER_LANES][step]),
                            _mm512_extracti32x4_epi32(m[lane], 2));
            _mm_store_si128(reinterpret_cast<__m128i*>(&s_sums[lane + 3 * QUARTER_LANES][step]),
                            _mm512_extracti32x4_epi32(m[lane], 3));
        }
    }
}

// Sixteen sums from x on as words s x 0x0841.
inline void StoreWords(Pixel565* row, const std::uint8_t* sums, int x)
{
    const __m256i wide = _mm256_cvtepu8_epi16(Load128(sums + x));
    Store256(row + x, _mm256_mullo_epi16(wide, _mm256_set1_epi16(static_cast<short>(GREY_STEP))));
}

// Columns 1 to 318 of a row from its sums. Past the first sixteen the stores are aligned to the
// surface (one that crosses a cache line costs about twice); the last sixteen overlap the ones
// before.
void WriteRowWords(Pixel565* row, const std::uint8_t* sums)
{
    StoreWords(row, sums, STATIC_FIRST_COLUMN);
    const auto address = reinterpret_cast<std::uintptr_t>(row + STATIC_FIRST_COLUMN);
    int x = STATIC_FIRST_COLUMN + static_cast<int>(((32 - (address & 31u)) & 31u) / 2u);
    if (x == STATIC_FIRST_COLUMN)
        x += 16;
    for (; x + 16 <= RIGHT_RING_COLUMN; x += 16)
        StoreWords(row, sums, x);
    StoreWords(row, sums, RIGHT_RING_COLUMN - 16);
}

// The quarters of a finished row's sums into the level image, for the next strip's first lane.
void WriteRowQuarters(std::uint8_t* levels, const std::uint8_t* sums)
{
    auto store = [&](int x) {
        const __m128i quarters =
            _mm_and_si128(_mm_srli_epi16(Load128(sums + x), 2), _mm_set1_epi8(7));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(levels + x), quarters);
    };
    int x = STATIC_FIRST_COLUMN;
    for (; x + 16 <= RIGHT_RING_COLUMN; x += 16)
        store(x);
    store(RIGHT_RING_COLUMN - 16);
}

} // namespace

// Lanes past row 238 in the last strip run on whatever their rows hold and are not kept: no
// lane depends on a lane below it, nor a column on one to its right.
void SmoothStaticLevelsAvx512(Pixel565* surface, int pitch)
{
    for (int firstRow = STATIC_FIRST_ROW; firstRow <= STATIC_LAST_ROW; firstRow += LANES)
    {
        const int left = STATIC_LAST_ROW + 1 - firstRow;
        const int rows = left < LANES ? left : LANES;
        MakeEarlyBOfLanes(firstRow, std::make_integer_sequence<int, LANES>{});
        RunStrip(firstRow);
        for (int lane = 0; lane < rows; ++lane)
            WriteRowWords(surface + static_cast<std::ptrdiff_t>(firstRow + lane) * pitch,
                          s_sums[lane] + SkewOfLane(lane));
        // The strip's last row is final now and is read only as the next strip's upper row.
        if (rows == LANES)
            WriteRowQuarters(g_levelImage[firstRow + LANES - 1] + LEVEL_COLUMN_0,
                             s_sums[LANES - 1] + SkewOfLane(LANES - 1));
    }
}

#endif // TVSTATIC_HAVE_AVX512
