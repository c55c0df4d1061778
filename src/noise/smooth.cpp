// The in-place smoothing one pixel at a time, and the choice of its form.
//
// The fast forms in smooth_sse2.cpp and smooth_avx2.cpp rest on this: each new pixel is
// B + q(new above) + q(new left), where B = q(old below) + q(old right) depends only on values
// the pass has not yet replaced. So the dependence runs only upwards and leftwards, and a front
// that is skewed by a few columns per row can be worked on all at once: a strip of rows becomes
// one vector lane per row, lane r working on column t - skew(r) at step t. Lane r then finds its
// left neighbour in its own lane one step back and its upper neighbour in lane r - 1 two steps
// back (four across the two halves of an AVX2 register, whose lane shift is slower), so the only
// chain from step to step is one shift, one mask and one add. Sums are taken modulo 2^16 like the
// loop's here, so the order of the additions does not change a word.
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
    switch (ActiveVectorPath())
    {
#if defined(TVSTATIC_HAVE_AVX2)
    case VectorPath::AVX512_LEVELS:
    case VectorPath::AVX2_LEVELS:
    case VectorPath::AVX2:
        SmoothStaticAvx2(surface, pitch);
        return;
#endif
#if defined(TVSTATIC_HAVE_SSE2)
    case VectorPath::SSE2:
        SmoothStaticSse2(surface, pitch);
        return;
#endif
    default:
        break;
    }
    SmoothStaticReference(surface, pitch);
}
