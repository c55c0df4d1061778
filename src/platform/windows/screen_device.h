// The DirectDraw 7 device the program gets from DirectDrawCreateEx on Windows: the system's
// device, wrapped so that the program's set-up and flip also work where the 320 x 240 x 16
// mode is refused, or, for the screen saver, must not be taken. The picture then goes to a
// window (window_screen.h) and the device answers for the mode itself.
#pragma once

#include <ddraw.h>

// Takes over the caller's reference to `device`; null when out of memory. Every call goes on
// to it, but these:
// - SetCooperativeLevel remembers the window, and for the screen saver sets the normal level
//   in place of the exclusive one;
// - SetDisplayMode, where the system refuses the mode or the screen saver runs, shows the
//   picture in that window (OpenWindowScreen) and answers DD_OK; from then on GetDisplayMode
//   answers the mode asked for, RestoreDisplayMode has nothing to restore, a surface described
//   without a pixel format is made in that mode's RGB 5-6-5 in system memory (the program
//   writes 5-6-5 words into it, and its copies onto the back buffer convert nothing), and the
//   primary surface is a plain 320 x 240 back buffer behind a front that draws it into the
//   window when flipped (primary_surface.h);
// - the primary surface of the exclusive mode is the system's, behind a front that paces its
//   flip.
IDirectDraw7* WrapScreenDevice(IDirectDraw7* device);
