// The 320 x 240 RGB565 frame drawn into a surface of 16- or 32-bit pixels of any size, where
// the present core's fit puts it (moved by the screen saver's drift, its outer edge cut where
// that reaches past the surface), on black. Shared by the window surface's present and the
// Wayland shared-memory one; all sizes are the surface's own pixels, which are device pixels.
#pragma once

#include "platform/backend.h"
#include "platform/present_core.h"

#include <SDL.h>

#include <cstdint>

// One frame as the backend hands it to a present path.
struct FrameToShow
{
    // At most one frame of words, rows `pitchPixels` apart.
    const std::uint16_t* pixels;
    int pitchPixels;
    int width;
    int height;
    // In the full-screen saver the picture drifts, and has done so this long.
    bool drifts;
    std::uint32_t driftMilliseconds;

    // The drift's offset in an area of `areaWidth` x `areaHeight` device pixels; none where the
    // picture keeps still.
    DriftOffset Drift(int areaWidth, int areaHeight) const;
};

struct PictureLayout
{
    // 0 when the surface is smaller than one frame and the picture is shrunk.
    int scale = 0;
    // The whole picture, which may reach past the surface when it has drifted.
    PictureRect picture{};
    // The part of it on the surface: what is drawn and sent.
    SDL_Rect visible{};
    // The surface's pixels are RGB565 words and the scale is 1: rows are copied as they are.
    bool copyWords = false;
    // Shrunk: the source column of each picture column and the source row of each picture row.
    std::uint16_t sourceColumn[FRAME_WIDTH]{};
    std::uint16_t sourceRow[FRAME_HEIGHT]{};
};

// True when the surface has pixels of 2 or 4 bytes and a size: the only ones drawn into.
bool UsablePictureSurface(const SDL_Surface* surface);

// Works out where the picture goes on a usable surface, moved by `drift` from the fit's place,
// builds the colour table for its pixel format when that is not the one of the last call, and
// blackens the whole surface: the bars are not drawn again until the layout changes. Allocates
// nothing.
PictureLayout LayOutPicture(SDL_Surface* surface, DriftOffset drift = {0, 0});

// Draws the frame's `width` x `height` words (at most one frame; rows `pitchPixels` apart)
// into the visible part of the picture of a surface laid out by LayOutPicture, locked if it
// needs it. Allocates nothing.
void DrawPicture(SDL_Surface* surface, const PictureLayout& layout, const std::uint16_t* pixels,
                 int pitchPixels, int width, int height);
