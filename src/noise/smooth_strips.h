// The layout the two wavefront smoothings share: where each lane of a strip keeps its words, and
// the sizes of the scratch rows. For smooth_sse2.cpp and smooth_avx2.cpp only.
//
// A strip goes through static buffers: q of each old row is made once; B is formed from those
// rows as each block is loaded and transposed into the skewed layout; the recurrence runs; the
// block is transposed back into a row buffer, and the rows are copied out. Every lane starts from
// zero and sees zero terms before column 1, so it holds zero there and the left edge needs no
// case of its own inside the recurrence.
//
// Everything here has internal linkage: the AVX2 file is built with -mavx2, and an inline
// function both files shared could be linked from its copy.
#pragma once

#include "noise/static_area.h"

namespace
{

// Column 319, the ring on the right: the last right neighbour a composed pixel reads.
constexpr int RIGHT_RING_COLUMN = STATIC_FIRST_COLUMN + STATIC_COLUMNS;
// Columns 0 to 319: all a row the smoothing reads.
constexpr int ROW_READ_WORDS = RIGHT_RING_COLUMN + 1;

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

} // namespace
