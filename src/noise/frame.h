// One frame: the static composed in the work surface, smoothed, copied to the back buffer,
// and the tuner's read-out drawn over it.
#pragma once

#include "display/pixel565.h"

// Called by WinMain once per pass of the main loop, before the flip. Advances the frame clock,
// locks the work surface (on a refused lock: the error box, a quit request with code 2, and
// nothing more), steps the reception level, composes and smooths the static, copies it to
// the back buffer, grows the body counters and draws the overlay.
void RenderFrame();

// Called by RenderFrame, and by tests with a surface of their own: composes and smooths the
// static of reception level `level` in rows 1 to 238, columns 1 to 318 of a locked 320 x 240
// surface (pitch in pixels). On levels where the path has AVX2 and the table's and the ring's
// words all have levels (levels.h), on words elsewhere: the same words and the same draws.
void RenderStatic(Pixel565* surface, int pitch, int level);
