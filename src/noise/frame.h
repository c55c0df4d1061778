// One frame: the static composed in the work surface, smoothed, copied to the back buffer,
// and the tuner's read-out drawn over it.
#pragma once

#include "display/pixel565.h"
#include "noise/noise_tables.h"

// The composed area inside the work surface's never-written ring.
constexpr int STATIC_FIRST_ROW = 1;
constexpr int STATIC_LAST_ROW = 238;
constexpr int STATIC_FIRST_COLUMN = 1;
constexpr int STATIC_COLUMNS = 318;
// Row offsets are drawn below this, so a 318-word slice always ends inside the table.
constexpr std::uint32_t STATIC_OFFSET_RANGE = 153280;

constexpr Pixel565 SMOOTH_MASK = 0x39C7;

// Called by WinMain once per pass of the main loop, before the flip. Advances the frame clock,
// locks the work surface (on a refused lock: the error box, a quit request with code 2, and
// nothing more), steps the reception level, composes and smooths the static, copies it to
// the back buffer, grows the body counters and draws the overlay.
void RenderFrame();

// Rows 1 to 238 of a locked 320 x 240 surface (pitch in pixels), columns 1 to 318, each a slice
// of `table` starting at one draw of rand % 153280, drawn in row order.
void ComposeStatic(Pixel565* surface, int pitch, const NoiseTable& table);

// Replaces, in place, every pixel of the composed area by the sum of its four neighbours, each
// quartered by (w >> 2) & 0x39C7. Top to bottom, left to right: the neighbours above and to the
// left have already been smoothed when a pixel's turn comes. The ring is read, never written,
// and nothing beyond column 319 is touched. Chooses the fastest exact implementation.
void SmoothStatic(Pixel565* surface, int pitch);

// The same smoothing as the plain loop, one pixel at a time: the reference for the fast paths.
void SmoothStaticReference(Pixel565* surface, int pitch);
