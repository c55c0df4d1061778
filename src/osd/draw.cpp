// The drawing primitives of the read-out: one keyed glyph copy per character, one colour fill
// per bar.
#include "osd/draw.h"

#include "display/display.h"
#include "osd/glyphs.h"

namespace
{

void DrawGlyph(unsigned char character, std::int32_t x, std::int32_t y)
{
    IDirectDrawSurface7* glyph = g_glyphs[character];
    if (glyph == nullptr)
        return;
    // Negative positions become huge unsigned ones, which the copy refuses like any other
    // cell that does not fit.
    g_backBuffer->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), glyph, nullptr,
                          DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}

} // namespace

void DrawString(const char* text, std::int32_t x, std::int32_t y)
{
    std::int32_t pen = x;
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c != ' ')
            DrawGlyph(static_cast<unsigned char>(*c), pen, y);
        pen += CHARACTER_ADVANCE;
    }
}

void DrawNumber(std::uint32_t value, std::int32_t x, std::int32_t y, std::uint8_t suffix)
{
    std::int32_t pen = x;
    if (value == 0)
    {
        DrawGlyph('0', pen, y);
        pen += CHARACTER_ADVANCE;
    }
    else
    {
        bool leading = true;
        for (std::uint32_t divisor = 1000000000u; divisor >= 1; divisor /= 10)
        {
            const std::uint32_t digit = value / divisor;
            if (digit == 0 && leading)
                continue;
            DrawGlyph(static_cast<unsigned char>('0' + digit), pen, y);
            leading = false;
            pen += CHARACTER_ADVANCE;
            value -= digit * divisor;
        }
    }
    if (suffix != 0)
        DrawGlyph('K', pen, y);
}

void FillBar(const RECT& rect, std::uint32_t colour)
{
    DDBLTFX effects{};
    effects.dwSize = sizeof(effects);
    effects.dwFillColor = colour & 0xFFFFu;
    RECT destination = rect;
    g_backBuffer->Blt(&destination, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
}
