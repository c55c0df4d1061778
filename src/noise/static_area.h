// The static's area inside the work surface, and the quartering the smoothing adds up: what the
// composition and every form of the smoothing share.
#pragma once

#include "display/pixel565.h"

#include <cstdint>

// The composed area inside the work surface's never-written ring.
constexpr int STATIC_FIRST_ROW = 1;
constexpr int STATIC_LAST_ROW = 238;
constexpr int STATIC_FIRST_COLUMN = 1;
constexpr int STATIC_COLUMNS = 318;
// The ring's far row and column: row 239 and column 319, the last a composed pixel's neighbour
// can be.
constexpr int RING_LAST_ROW = STATIC_LAST_ROW + 1;
constexpr int RING_LAST_COLUMN = STATIC_FIRST_COLUMN + STATIC_COLUMNS;
// Row offsets are drawn below this, so a 318-word slice always ends inside the table.
constexpr std::uint32_t STATIC_OFFSET_RANGE = 153280;

constexpr Pixel565 SMOOTH_MASK = 0x39C7;

// A neighbour's share of a smoothed pixel: each channel's top three bits, moved down two.
constexpr Pixel565 Quarter(Pixel565 w)
{
    return static_cast<Pixel565>((w >> 2) & SMOOTH_MASK);
}
