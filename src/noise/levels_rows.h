// The loop that writes the level sums of every composed row, for levels.cpp and levels_avx2.cpp,
// which give it their own row add. Internal linkage (HACKING.md: per-instruction-set files).
#pragma once

#include "noise/levels.h"
#include "noise/static_area.h"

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

} // namespace
