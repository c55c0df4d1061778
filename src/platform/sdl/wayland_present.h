// Presenting the frame on a Wayland compositor without a GPU: the picture drawn into shared
// memory buffers that are attached to SDL's own wl_surface, paced by the compositor's frame
// callbacks. SDL 2.26's Wayland driver has no window surface, and its OpenGL renderer on a
// software rasteriser costs most of a core for what a table lookup and row copies give here.
#pragma once

#include <cstdint>

struct SDL_Window;

// Takes over presenting to a window of SDL's Wayland driver that was made without OpenGL, so
// that nothing of SDL's attaches buffers to its surface: from here on only this module
// commits buffers there. Returns false, having left nothing behind, when the window is not a
// Wayland one or the compositor offers no shared memory. Called by BackendOpen.
bool WaylandPresentOpen(SDL_Window* window);

// Waits for the compositor's frame callback of the last present (a window the compositor does
// not show gets none, so at most two refresh periods, `refreshMilliseconds` each), then draws
// the frame into a buffer the compositor has released and commits it. When the window's size
// in device pixels has changed, new buffers of that size are made first: the only allocation
// on this path. A frame that finds no released buffer in time is dropped.
void WaylandPresentFrame(const std::uint16_t* pixels, int pitchPixels, int width, int height,
                         int refreshMilliseconds);

// Gives back the buffers and everything else of this module; before the window is destroyed.
void WaylandPresentClose();
