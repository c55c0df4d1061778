// The composition of a frame's static: rows cut from a noise table into the work surface.
#pragma once

#include "display/pixel565.h"
#include "noise/noise_tables.h"
#include "noise/vector_paths.h"

#include <cstddef>
#include <cstdint>

// Called by RenderFrame. Rows 1 to 238 of a locked 320 x 240 surface (pitch in pixels), columns
// 1 to 318, each a slice of `table` starting at one draw of rand % 153280, drawn in row order.
// Copies the rows as RowCopyFor(ActiveVectorPath()) says.
void ComposeStatic(Pixel565* surface, int pitch, const NoiseTable& table);

// Called by RenderFrame on the level paths (smooth_levels.h), after LoadRingLevels and in place
// of ComposeStatic: the same 238 draws and the same slices, read from `table` as levels into the
// level sums of rows 1 to 238.
void ComposeStaticLevels(const LevelTable& table);

// Copies `words` words (at least 16) to a composed row.
using RowCopy = void (*)(Pixel565* to, const Pixel565* from, std::size_t words);

// The row copy ComposeStatic takes on `path`: CopyWordsAvx2 on the AVX2 paths, CopyWordsPlain
// elsewhere.
RowCopy RowCopyFor(VectorPath path);

// memcpy with a length known only at run time: gcc makes a memcpy of a fixed 636 bytes a
// `rep movsq`, which is slow on rows that start one word into a surface row.
void CopyWordsPlain(Pixel565* to, const Pixel565* from, std::size_t words);

// In compose_avx2.cpp. Unaligned loads and, past the first 32 bytes, stores aligned to the
// destination: stores that cross cache lines cost about twice. Call it only when
// VectorPathSupported(VectorPath::AVX2). Only builds with the AVX2 path have it.
#if defined(TVSTATIC_HAVE_AVX2)
void CopyWordsAvx2(Pixel565* to, const Pixel565* from, std::size_t words);
#endif
