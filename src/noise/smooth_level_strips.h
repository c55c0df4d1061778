// What the two byte-lane smoothings share: the strip layout for a number of lanes, the B sums of
// the early steps, the strip's scratch rows, and the widening of finished rows into words and
// quarters. For smooth_levels_avx2.cpp and smooth_levels_avx512.cpp only, whose registers and
// transposes differ but not what goes in and out of a strip.
//
// Everything here has internal linkage: the files are built with their own instruction-set
// flags, and an inline function both files shared could be linked from either copy.
#pragma once

#include "noise/avx2_words.h"
#include "noise/smooth_levels.h"
#include "noise/static_area.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace
{

constexpr int RIGHT_RING_COLUMN = STATIC_FIRST_COLUMN + STATIC_COLUMNS;

constexpr int SkewOfLane(int lane)
{
    return 2 * lane;
}

// The scratch rows of a strip of `Lanes` rows, and the sizes they follow from.
template <int Lanes> struct LevelStrip
{
    // Steps of a strip: every column of the last lane, in whole blocks of sixteen.
    static constexpr int STRIP_STEPS = (SkewOfLane(Lanes - 1) + RIGHT_RING_COLUMN + 15) / 16 * 16;
    // The first steps, where a lane must hold zero before column 1 and column 1 takes the
    // ring's column 0 as its left neighbour: their B is made before the strip runs.
    static constexpr int EARLY_STEPS = (SkewOfLane(Lanes - 1) + 2 + 15) / 16 * 16;

    static_assert(LEVEL_COLUMN_0 >= SkewOfLane(Lanes - 1), "a lane reads its skew before column 0");
    static_assert(LEVEL_COLUMN_0 + STRIP_STEPS + 17 <= 2 * LEVEL_ROW_BYTES,
                  "a lane reads at most into the next row");
    static_assert(STATIC_FIRST_ROW + (STATIC_LAST_ROW / Lanes) * Lanes + Lanes + 2 <=
                      LEVEL_IMAGE_ROWS,
                  "the last strip's unused lanes read rows that exist");

    // Row r of a strip's results: the sum of column x at byte x + skew(r).
    alignas(64) static inline std::uint8_t s_sums[std::size_t{Lanes}][std::size_t{STRIP_STEPS}];
    alignas(64) static inline std::uint8_t s_earlyB[std::size_t{Lanes}][std::size_t{EARLY_STEPS}];
};

inline __m128i Load128(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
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

template <int Lanes, int Lane> void MakeEarlyB(int firstRow)
{
    constexpr int SKEW = SkewOfLane(Lane);
    std::uint8_t* early = LevelStrip<Lanes>::s_earlyB[Lane];
    for (int step = 0; step < LevelStrip<Lanes>::EARLY_STEPS; step += 16)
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
    (MakeEarlyB<sizeof...(Lanes), Lanes>(firstRow), ...);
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
inline void WriteRowWords(Pixel565* row, const std::uint8_t* sums)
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
inline void WriteRowQuarters(std::uint8_t* levels, const std::uint8_t* sums)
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

// The whole smoothing in strips of `Lanes` rows, each run by `runStrip(firstRow)` into
// LevelStrip<Lanes>::s_sums. Lanes past row 238 in the last strip run on whatever their rows hold
// and are not kept: no lane depends on a lane below it, nor a column on one to its right.
template <int Lanes, typename RunStrip>
void SmoothInLevelStrips(Pixel565* surface, int pitch, RunStrip runStrip)
{
    auto& sums = LevelStrip<Lanes>::s_sums;
    for (int firstRow = STATIC_FIRST_ROW; firstRow <= STATIC_LAST_ROW; firstRow += Lanes)
    {
        const int left = STATIC_LAST_ROW + 1 - firstRow;
        const int rows = left < Lanes ? left : Lanes;
        MakeEarlyBOfLanes(firstRow, std::make_integer_sequence<int, Lanes>{});
        runStrip(firstRow);
        for (int lane = 0; lane < rows; ++lane)
            WriteRowWords(surface + static_cast<std::ptrdiff_t>(firstRow + lane) * pitch,
                          sums[lane] + SkewOfLane(lane));
        // The strip's last row is final now and is read only as the next strip's upper row.
        if (rows == Lanes)
            WriteRowQuarters(g_levelImage[firstRow + Lanes - 1] + LEVEL_COLUMN_0,
                             sums[Lanes - 1] + SkewOfLane(Lanes - 1));
    }
}

} // namespace
