// The in-place smoothing of the composed static: the reference, the wavefront forms for SSE2 and
// AVX2, and the choice among them.
#pragma once

#include "display/pixel565.h"

// Called by RenderFrame after ComposeStatic. Replaces, in place, every pixel of the composed
// area by the sum of its four neighbours, each quartered by (w >> 2) & 0x39C7. Top to bottom,
// left to right: the neighbours above and to the left have already been smoothed when a pixel's
// turn comes. The ring is read, never written, and nothing beyond column 319 is touched. Takes
// the form of ActiveVectorPath(): the reference on PLAIN and SCALAR, the AVX2 form on both AVX2
// paths. (Converting a surface of words to levels and back costs more than the byte lanes save;
// RenderFrame reaches them by composing levels, see smooth_levels.h.)
void SmoothStatic(Pixel565* surface, int pitch);

// The smoothing one pixel at a time: the reference for the fast forms.
void SmoothStaticReference(Pixel565* surface, int pitch);

// In smooth_sse2.cpp and smooth_avx2.cpp. Both give the same words as SmoothStaticReference for
// any input, any pitch of at least 320 pixels and any ring; call them only when
// VectorPathSupported says so. They run a wavefront over strips of rows, one row per vector lane,
// through static scratch rows: nothing is allocated and nothing outside rows 0 to 239, columns 0
// to 319 is read or written.
void SmoothStaticSse2(Pixel565* surface, int pitch);
void SmoothStaticAvx2(Pixel565* surface, int pitch);
