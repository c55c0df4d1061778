// The loops that write the level sums of every composed row and load the ring's levels, for
// levels.cpp, levels_avx2.cpp and levels_simd128.cpp, which give them their own vector steps.
// Internal linkage (HACKING.md: per-instruction-set files).
#pragma once

#include "noise/levels.h"
#include "noise/static_area.h"

#include <cstddef>
#include <cstdint>

namespace
{

// What a row add covers: columns 1 to 320 of a row of sums.
constexpr int LEVEL_ROW_ADD_BYTES = 320;

// Rows 1 to 238 of g_levelSums, as WriteLevelSums says, with `add(to, a, b)` setting the 320
// bytes to[i] = a[i] + b[i] (`to` may be `a`).
template <typename AddRows>
void WriteLevelSumsWith(const std::uint8_t* levels, const std::uint32_t* starts, AddRows add)
{
    constexpr int LAST = STATIC_COLUMNS - 1;
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
    {
        // sums[i] is column i + 1: the level below it, below[i], and the one to its right,
        // row[i + 1], with the ring's column 319 to the right of column 318.
        const std::uint8_t* row = levels + starts[y - STATIC_FIRST_ROW];
        const std::uint8_t* below = y < STATIC_LAST_ROW ? levels + starts[y + 1 - STATIC_FIRST_ROW]
                                                        : g_ringLevels.bottom + STATIC_FIRST_COLUMN;
        std::uint8_t* sums = g_levelSums[y] + LEVEL_COLUMN_0 + STATIC_FIRST_COLUMN;
        add(sums, below, row + 1);
        sums[LAST] = static_cast<std::uint8_t>(below[LAST] + g_ringLevels.right[y]);
        sums[0] = static_cast<std::uint8_t>(sums[0] + g_ringLevels.left[y]);
    }
    std::uint8_t* first = g_levelSums[STATIC_FIRST_ROW] + LEVEL_COLUMN_0 + STATIC_FIRST_COLUMN;
    add(first, first, g_ringLevels.top + STATIC_FIRST_COLUMN);
}

// The ring's words into g_ringLevels by `loadLevels(words, levels)`, which converts `Width`
// words and notes their mismatches. The side columns are gathered into rows first, so that their
// checks run `Width` at a time too; the words past row 238 stay zero, which passes.
template <int Width, typename LoadLevels>
void LoadRingLevelsWith(const Pixel565* surface, int pitch, LoadLevels loadLevels)
{
    constexpr int GATHERED = 240;
    static_assert((RING_LAST_COLUMN + 1) % Width == 0 && GATHERED % Width == 0,
                  "whole vectors cover the rows and the gathered columns");
    const Pixel565* bottom = surface + static_cast<std::ptrdiff_t>(RING_LAST_ROW) * pitch;
    for (int x = 0; x <= RING_LAST_COLUMN; x += Width)
    {
        loadLevels(surface + x, g_ringLevels.top + x);
        loadLevels(bottom + x, g_ringLevels.bottom + x);
    }
    alignas(32) Pixel565 left[GATHERED]{};
    alignas(32) Pixel565 right[GATHERED]{};
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
    {
        const Pixel565* row = surface + static_cast<std::ptrdiff_t>(y) * pitch;
        left[y] = row[0];
        right[y] = row[RING_LAST_COLUMN];
    }
    for (int y = 0; y < GATHERED; y += Width)
    {
        loadLevels(left + y, g_ringLevels.left + y);
        loadLevels(right + y, g_ringLevels.right + y);
    }
}

} // namespace
