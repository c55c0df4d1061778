// A DirectDraw 7 device that hands out surfaces in the 320 x 240 x 16 mode's pixel format
// whatever the desktop's: for the window screen, whose device runs at the desktop's depth.
#pragma once

#include <ddraw.h>

// Takes over the caller's reference to `device`. Every call goes on to it; CreateSurface adds
// RGB 5-6-5 and system memory to a description that names no pixel format, so that the glyph
// and work surfaces are what the program writes into (it writes 5-6-5 words), and their copies
// onto a 5-6-5 back buffer need no conversion. Null when out of memory.
IDirectDraw7* WrapInModeFormat(IDirectDraw7* device);
