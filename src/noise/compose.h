// The composition of a frame's static on words: rows cut from a noise table into the work
// surface.
#pragma once

#include "display/pixel565.h"
#include "noise/noise_tables.h"

// Called by RenderFrame where the frame runs on words. Rows 1 to 238 of a locked 320 x 240
// surface (pitch in pixels), columns 1 to 318, each a slice of `table` starting at one draw of
// rand % 153280, drawn in row order. (The frame on levels composes in ComposeStaticLevels,
// levels.h.)
void ComposeStatic(Pixel565* surface, int pitch, const NoiseTable& table);
