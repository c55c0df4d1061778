// Presenting the 320 x 240 RGB565 frame straight into an SDL window's own surface, for displays
// whose OpenGL is a software rasteriser: there the GL renderer burns most of a core on a picture
// that a table lookup and a few row copies produce in well under a millisecond.
#pragma once

#include "picture_layout.h"

#include <SDL.h>

#include <cstdint>

// Asks SDL, before SDL_Init, for window surfaces that are the display's own images (shared
// memory XImages on X11). Left to itself SDL 2 backs a window surface with a texture of an
// accelerated renderer, which on a GPU-less X server is the very software OpenGL this path
// avoids (92 % of a core at 1280x960 instead of 4 %); SDL's software renderer draws into a
// window surface too and gains the same.
void PreferPlainWindowSurfaces();

// Takes the window's surface for presenting. Returns false (and leaves the window alone) when
// the surface cannot be had or has a pixel size other than 2 or 4 bytes.
bool WindowSurfaceOpen(SDL_Window* window);

// The surface must be sent whole: part of the window was uncovered and the X server kept no
// copy of it. A resize needs no call: the present sees SDL's new surface and re-fits.
void WindowSurfaceExposed();

// Draws the frame where the fit (moved by its drift) puts it, on black, and sends it to the
// screen. A surface seen for the first time, or a drift that has moved on, is laid out anew and
// sent whole. Allocates nothing. A surface lost for good leaves the window as it is.
void WindowSurfacePresent(const FrameToShow& frame);

void WindowSurfaceClose();
