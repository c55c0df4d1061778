// The 16 x 24 bitmap font and the colour-keyed glyph surfaces it becomes at start-up.
#pragma once

#include "platform/direct_draw.h"

#include <array>
#include <cstdint>

constexpr int GLYPH_WIDTH = 16;
constexpr int GLYPH_HEIGHT = 24;
constexpr int FONT_GLYPH_COUNT = 40;

// 24 rows, top first; bit 15 is the leftmost pixel, a set bit is ink.
struct GlyphBitmap
{
    std::array<std::uint16_t, GLYPH_HEIGHT> rows;
};

// "A" to "Z" (0 to 25), "0" to "9" (26 to 35), then "/", ":", "%" and "-" (36 to 39).
extern const std::array<GlyphBitmap, FONT_GLYPH_COUNT> FONT;

// One glyph surface per character code; empty slots are null.
using GlyphTable = std::array<IDirectDrawSurface7*, 256>;
extern GlyphTable g_glyphs;

// Called once by WinMain after InitDisplay: fills the 40 slots of the font's characters.
void BuildGlyphSet();

// Creates a 16 x 24 surface keyed on black, fills it with green ink where the bitmap has a bit
// and black elsewhere, and stores it in `slot`. A surface that cannot be made or locked leaves
// the slot empty.
void CreateGlyphSurface(const GlyphBitmap& bitmap, IDirectDrawSurface7*& slot);

// Called once by WinMain before ShutdownDisplay, while the device still exists: releases every
// filled slot, 0 to 255.
void ReleaseGlyphSet();
