// The in-place smoothing one pixel at a time, and the choice of its form.
//
// The fast form in smooth_sse2.cpp rests on this: each new pixel is
// B + q(new above) + q(new left), where B = q(old below) + q(old right) depends only on values
// the pass has not yet replaced. So the dependence runs only upwards and leftwards, and a front
// that is skewed by a few columns per row can be worked on all at once: a strip of rows becomes
// one vector lane per row, lane r working on column t - skew(r) at step t. Lane r then finds its
// left neighbour in its own lane one step back and its upper neighbour in lane r - 1 two steps
// back, so the only chain from step to step is one shift, one mask and one add. Sums are taken
// modulo 2^16 like the loop's here, so the order of the additions does not change a word.
//
// The forms measured and dropped are listed in bench/NOTES.md.
#include "noise/smooth.h"

#include "noise/static_area.h"
#include "noise/vector_paths.h"

#include <cstddef>

void SmoothStaticReference(Pixel565* surface, int pitch)
{
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
    {
        Pixel565* row = surface + static_cast<std::ptrdiff_t>(y) * pitch;
        const Pixel565* above = row - pitch;
        const Pixel565* below = row + pitch;
        for (int x = STATIC_FIRST_COLUMN; x < STATIC_FIRST_COLUMN + STATIC_COLUMNS; ++x)
        {
            // One addition averages all three channels: each quarter keeps the top three bits
            // of its channel inside the channel's own field, so no sum can carry across.
            row[x] = static_cast<Pixel565>(Quarter(below[x]) + Quarter(above[x]) +
                                           Quarter(row[x - 1]) + Quarter(row[x + 1]));
        }
    }
}

void SmoothStatic(Pixel565* surface, int pitch)
{
    if constexpr (BUILD_HAS_SSE2)
    {
        switch (ActiveVectorPath())
        {
        case VectorPath::SSE2:
        case VectorPath::AVX2:
        case VectorPath::AVX512:
            SmoothStaticSse2(surface, pitch);
            return;
        case VectorPath::PLAIN:
        case VectorPath::SCALAR:
        case VectorPath::SIMD128:
        case VectorPath::NEON:
            break;
        }
    }
    SmoothStaticReference(surface, pitch);
}
