// What the byte-lane smoothings share: the strip layout for a number of lanes, where a lane finds
// its level sums, the strip's scratch rows, the quarters one strip hands the next, and the
// widened rows' stores. For levels_avx2.cpp, levels_avx512.cpp and levels_simd128.cpp, whose
// registers, transposes and widening differ but not what goes in and out of a strip; nothing here
// needs an instruction set (the vector steps are the caller's). Internal linkage (HACKING.md:
// per-instruction-set files).
#pragma once

#include "noise/levels.h"
#include "noise/static_area.h"

#include <cstddef>
#include <cstdint>

namespace
{

constexpr int SkewOfLane(int lane)
{
    return 2 * lane;
}

// Where lane `lane` reads its level sums at a step, from where lane 0 reads them: one row down a
// lane, and the lane's skew to the left. A constant, so that every load of a block is one
// pointer plus a displacement.
constexpr std::ptrdiff_t LaneOffset(int lane)
{
    return std::ptrdiff_t{lane} * LEVEL_ROW_BYTES - SkewOfLane(lane);
}

// The scratch rows of a strip of `Lanes` rows, and the sizes they follow from.
template <int Lanes> struct LevelStrip
{
    // Steps of a strip of `rows` rows: every column of its last lane, in whole blocks of sixteen.
    static constexpr int StepsFor(int rows)
    {
        return (SkewOfLane(rows - 1) + RING_LAST_COLUMN + 15) / 16 * 16;
    }
    static constexpr int STRIP_STEPS = StepsFor(Lanes);
    // The quarters handed on cover columns 1 to 320, twenty blocks of sixteen.
    static constexpr int HANDED_COLUMNS = 320;

    static_assert(LEVEL_COLUMN_0 >= SkewOfLane(Lanes - 1), "a lane reads its skew before column 0");
    static_assert(LEVEL_COLUMN_0 + STRIP_STEPS + 16 <= 2 * LEVEL_ROW_BYTES,
                  "a lane reads at most into the next row");
    static_assert(STATIC_FIRST_ROW + (STATIC_LAST_ROW / Lanes) * Lanes + Lanes + 1 <=
                      LEVEL_IMAGE_ROWS,
                  "the last strip's unused lanes read rows that exist");
    static_assert(SkewOfLane(Lanes - 1) + HANDED_COLUMNS + 1 <= STRIP_STEPS,
                  "the handed-on quarters are sums the strip made");

    // Row r of a strip's results: the sum of column x at byte x + skew(r).
    alignas(64) static inline std::uint8_t s_sums[std::size_t{Lanes}][std::size_t{STRIP_STEPS}];
    // The quarters of the smoothed row above a strip, column x at LEVEL_COLUMN_0 + x, for its
    // first lane; zero before column 1. The first strip reads NONE_ABOVE: its upper ring's
    // levels are in its sums already.
    alignas(
        64) static inline std::uint8_t s_above[std::size_t{LEVEL_COLUMN_0 + STRIP_STEPS + 16}]{};
    alignas(64) static inline const std::uint8_t
        NONE_ABOVE[std::size_t{LEVEL_COLUMN_0 + STRIP_STEPS + 16}]{};
};

// The quarters of a strip's last row, from its sums by column, for the next strip's first lane,
// sixteen at a time by `storeQuarters(to, sums)`.
template <int Lanes, typename StoreQuarters>
inline void HandOnQuarters(const std::uint8_t* sums, StoreQuarters storeQuarters)
{
    std::uint8_t* above = LevelStrip<Lanes>::s_above + LEVEL_COLUMN_0;
    for (int x = STATIC_FIRST_COLUMN; x <= LevelStrip<Lanes>::HANDED_COLUMNS; x += 16)
        storeQuarters(above + x, sums + x);
}

// Columns 1 to 318 of a surface row by `store(x)`, which writes `Width` words from column x:
// the first store at column 1, the others aligned to the surface (a store that crosses a cache
// line costs about twice) and the last overlapping the ones before. (Masked stores that would
// avoid the overlap cost more than the overlap.)
template <int Width, typename Store> inline void StoreRowAligned(const Pixel565* row, Store store)
{
    constexpr unsigned BYTES = Width * sizeof(Pixel565);
    store(STATIC_FIRST_COLUMN);
    const auto address = reinterpret_cast<std::uintptr_t>(row + STATIC_FIRST_COLUMN);
    int x = STATIC_FIRST_COLUMN + static_cast<int>(((BYTES - (address % BYTES)) % BYTES) / 2u);
    if (x == STATIC_FIRST_COLUMN)
        x += Width;
    for (; x + Width <= RING_LAST_COLUMN; x += Width)
        store(x);
    store(RING_LAST_COLUMN - Width);
}

// The whole smoothing in strips of `Lanes` rows: `runStrip(sums, above, steps)` runs one into
// LevelStrip<Lanes>::s_sums from the level sums of its first row and the row of quarters above
// it, for as many steps as its rows need, and `writeRow(surface row, sums by column)` widens a
// finished row into the surface; `storeQuarters(to, sums)` stores the quarters of sixteen sums.
// Lanes past row 238 in the last strip run on whatever their rows hold and are not kept: no lane
// depends on a lane below it, nor a column on one to its right. The last strip stops when its last
// kept lane is done.
template <int Lanes, typename RunStrip, typename WriteRow, typename StoreQuarters>
void SmoothInLevelStrips(Pixel565* surface, int pitch, RunStrip runStrip, WriteRow writeRow,
                         StoreQuarters storeQuarters)
{
    using Strip = LevelStrip<Lanes>;
    for (int firstRow = STATIC_FIRST_ROW; firstRow <= STATIC_LAST_ROW; firstRow += Lanes)
    {
        const int left = STATIC_LAST_ROW + 1 - firstRow;
        const int rows = left < Lanes ? left : Lanes;
        runStrip(g_levelSums[firstRow] + LEVEL_COLUMN_0,
                 (firstRow == STATIC_FIRST_ROW ? Strip::NONE_ABOVE : Strip::s_above) +
                     LEVEL_COLUMN_0,
                 Strip::StepsFor(rows));
        for (int lane = 0; lane < rows; ++lane)
            writeRow(surface + static_cast<std::ptrdiff_t>(firstRow + lane) * pitch,
                     Strip::s_sums[lane] + SkewOfLane(lane));
        if (rows == Lanes && firstRow + Lanes <= STATIC_LAST_ROW)
            HandOnQuarters<Lanes>(Strip::s_sums[Lanes - 1] + SkewOfLane(Lanes - 1), storeQuarters);
    }
}

} // namespace
