// The frame on levels: the level image the composition fills and the smoothing reads, the check
// that a work surface's ring can take part, and the smoothing in byte lanes.
//
// Every word a frame composes is a noise table word, whose quarter is (w >> 13) x 0x0841 (see
// noise_tables.h). When the ring's words are like that too, every smoothed pixel is s x 0x0841
// with s the sum of its four neighbours' levels (0 to 28), and a smoothed pixel's own quarter is
// (s >> 2) x 0x0841. So the smoothing can run on levels of one byte a pixel, twice the pixels a
// vector of words holds, and widen only its results to words.
#pragma once

#include "display/pixel565.h"
#include "noise/noise_tables.h"
#include "noise/vector_paths.h"

#include <cstdint>

// The level image: rows 0 to 239 of the work surface, one byte a pixel, column x of row y at
// g_levelImage[y][LEVEL_COLUMN_0 + x]. The bytes before column 0 are zero and are never written;
// the rows past 239 and the bytes past column 319 are read by lanes whose results are not kept.
constexpr int LEVEL_COLUMN_0 = 127;
constexpr int LEVEL_ROW_BYTES = 448;
constexpr int LEVEL_IMAGE_ROWS = 260;
alignas(64) extern std::uint8_t g_levelImage[LEVEL_IMAGE_ROWS][LEVEL_ROW_BYTES];

// Called by RenderFrame on the level paths, before the composition. Puts the levels of the ring
// (rows 0 and 239, columns 0 and 319) into the level image and returns true when every ring
// word w has the quarter (w >> 13) x 0x0841; otherwise the frame must take the word forms. The
// ring is checked every frame: it costs about half a microsecond, and nothing then depends on
// knowing when a surface was made or what else may have written to it.
bool LoadRingLevels(const Pixel565* surface, int pitch);

// The same for columns 0 and 319 of rows 1 to 238 alone: for LoadRingLevelsAvx2, whose rows are
// in vectors.
bool LoadRingColumnLevels(const Pixel565* surface, int pitch);
#if defined(TVSTATIC_HAVE_AVX2)
bool LoadRingLevelsAvx2(const Pixel565* surface, int pitch);
#endif

// For tests and benchmarks: the levels of all of rows 0 to 239, columns 0 to 319 of a surface
// into the level image, as if a frame had composed them, and true when every word there has the
// quarter (w >> 13) x 0x0841.
bool LoadSurfaceLevels(const Pixel565* surface, int pitch);

// Called by RenderFrame after ComposeStaticLevels:
// writes to rows 1 to 238, columns 1 to 318 of the surface the words SmoothStaticReference would
// leave there, given a level image whose ring and composed area hold the surface's levels. Uses
// the rows of the level image as scratch. Nothing outside those words of the surface is written.
void SmoothStaticLevels(Pixel565* surface, int pitch);

// The smoothing on levels one pixel at a time: what SmoothStaticLevels takes where the build
// has no AVX2 form.
void SmoothStaticLevelsPlain(Pixel565* surface, int pitch);

// In smooth_levels_avx2.cpp: a wavefront over strips of 32 rows, one row per byte lane; call it
// only when VectorPathSupported(AVX2). Static scratch only, nothing allocated.
#if defined(TVSTATIC_HAVE_AVX2)
void SmoothStaticLevelsAvx2(Pixel565* surface, int pitch);
#endif

// In smooth_levels_avx512.cpp: the same over strips of 64 rows; call it only when
// VectorPathSupported(AVX512_LEVELS).
#if defined(TVSTATIC_HAVE_AVX512)
void SmoothStaticLevelsAvx512(Pixel565* surface, int pitch);
#endif
