// The 320 x 240 RGB565 frame drawn into a surface of 16- or 32-bit pixels of any size: the
// largest whole multiple that fits, centred on black, or, below one multiple, shrunk to the
// largest 4:3 rectangle that fits. Shared by the window surface's present and the Wayland
// shared-memory one; all sizes are the surface's own pixels, which are device pixels.
#pragma once

#include "platform/backend.h"

#include <SDL.h>

#include <cstdint>

struct PictureLayout
{
    // 0 when the surface is smaller than one frame and the picture is shrunk.
    int scale = 0;
    SDL_Rect picture{};
    // The surface's pixels are RGB565 words and the scale is 1: rows are copied as they are.
    bool copyWords = false;
    // Shrunk: the source column of each picture column and the source row of each picture row.
    std::uint16_t sourceColumn[FRAME_WIDTH]{};
    std::uint16_t sourceRow[FRAME_HEIGHT]{};
};

// True when the surface has pixels of 2 or 4 bytes and a size: the only ones drawn into.
bool UsablePictureSurface(const SDL_Surface* surface);

// Works out where the picture goes on a usable surface, builds the colour table for its pixel
// format when that is not the one of the last call, and blackens the whole surface: the bars
// are never drawn again. Allocates nothing.
PictureLayout LayOutPicture(SDL_Surface* surface);

// Draws the frame's `width` x `height` words (at most one frame; rows `pitchPixels` apart)
// into the picture of a surface laid out by LayOutPicture, locked if it needs it. Allocates
// nothing.
void DrawPicture(SDL_Surface* surface, const PictureLayout& layout, const std::uint16_t* pixels,
                 int pitchPixels, int width, int height);
