// Drawing the 320 x 240 picture of 5-6-5 words into a device context, scaled to any rectangle
// with the nearest pixel, never blended. Used by the window screen and its test under Wine.
#pragma once

#include <windows.h>

#include <cstdint>

// `pixels` is the top-left word of the picture, rows `pitchBytes` apart (a multiple of 4, as
// DirectDraw's surfaces have it). StretchDIBits' default stretch mode would AND the rows it
// drops into the ones it keeps and blacken a picture scaled down: COLORONCOLOR drops them.
// Returns false when GDI draws nothing.
bool DrawPicture(HDC dc, const std::uint16_t* pixels, int pitchBytes, const RECT& target);
