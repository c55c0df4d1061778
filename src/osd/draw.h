// Text, numbers and bars drawn onto the back buffer, unclipped: a glyph cell or a bar that does
// not lie wholly inside the screen is not drawn at all.
#pragma once

#include "platform/windows_ui.h"

#include <cstdint>

constexpr int CHARACTER_ADVANCE = 16;

// Draws `text` with its top-left cell corner at (x, y), 16 pixels per character. Spaces, and
// characters without a glyph, draw nothing but still advance the pen.
void DrawString(const char* text, std::int32_t x, std::int32_t y);

// Draws `value` in decimal without leading zeros, followed by "K" when `suffix` is set.
void DrawNumber(std::uint32_t value, std::int32_t x, std::int32_t y, std::uint8_t suffix);

// Fills left <= x < right, top <= y < bottom with the low 16 bits of `colour`.
void FillBar(const RECT& rect, std::uint32_t colour);
