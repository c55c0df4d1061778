// The in-place smoothing of composed words: the reference, the SSE2 wavefront, and the choice
// between them.
#pragma once

#include "display/pixel565.h"

// Called by RenderFrame after ComposeStatic, where the frame runs on words. Replaces, in place,
// every pixel of the composed area by the sum of its four neighbours, each quartered by
// (w >> 2) & 0x39C7. Top to bottom, left to right: the neighbours above and to the left have
// already been smoothed when a pixel's turn comes. The ring is read, never written, and nothing
// beyond column 319 is touched. The reference on PLAIN, SCALAR and SIMD128, the SSE2 wavefront
// on SSE2, AVX2 and AVX512 (the AVX2, AVX512 and SIMD128 frames run on levels, levels.h, and come
// here only for a ring or table without levels).
void SmoothStatic(Pixel565* surface, int pitch);

// The smoothing one pixel at a time: the reference for the fast forms.
void SmoothStaticReference(Pixel565* surface, int pitch);

// In smooth_sse2.cpp: the same words as SmoothStaticReference for any input, any pitch of at
// least 320 pixels and any ring, as a wavefront over strips of eight rows, one row per vector
// lane, through static scratch rows: nothing is allocated and nothing outside rows 0 to 239,
// columns 0 to 319 is read or written. Only builds with SSE2 have it.
void SmoothStaticSse2(Pixel565* surface, int pitch);
