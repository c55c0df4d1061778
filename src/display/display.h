// The display device, its exclusive 320 x 240 x 16 mode, the primary surface with its one back
// buffer, and the system-memory work surface each frame's static is composed in.
#pragma once

#include "platform/direct_draw.h"

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 240;
constexpr int SCREEN_BITS_PER_PIXEL = 16;

extern IDirectDraw7* g_directDraw;
extern IDirectDrawSurface7* g_primary;
extern IDirectDrawSurface7* g_backBuffer;
extern IDirectDrawSurface7* g_workSurface;

// Called once by WinMain after the window exists (it needs g_hwnd) and before the glyphs are
// built. Makes the device, takes the screen in the exclusive 320 x 240 x 16 mode, makes the
// primary surface with its back buffer, checks that the mode's pixels are RGB 5-6-5 and makes
// the work surface, in that order. Every later step relies on all of it being there, so it
// stops at the first step that fails and returns what failed, as a line for the user; the
// globals of the steps not done stay null, so that ShutdownDisplay takes down exactly what was
// made. Returns null when the display is ready.
const char* InitDisplay();

// Called once by WinMain after ReleaseGlyphSet. Releases the back buffer, the primary surface
// and the work surface, restores the display mode and releases the device last; a null
// global is skipped.
void ShutdownDisplay();
