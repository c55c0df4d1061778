// The drawing primitives on a back buffer of a plain grey: where DrawString and DrawNumber put
// their glyphs, which cells they drop at the edges, and what FillBar fills.
#include "support/program_fixture.h"

#include "display/display.h"
#include "osd/draw.h"
#include "osd/glyphs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{

constexpr std::uint16_t INK = 0x07E0;
constexpr std::uint16_t GROUND = 0x8410; // a mid grey: shows that black glyph pixels are keyed

class Draw : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        OpenDrawingDisplay();
        ClearToGround();
    }

    void TearDown() override
    {
        CloseDrawingDisplay();
        ProgramTest::TearDown();
    }

    static void ClearToGround()
    {
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                g_backBuffer->At(x, y) = GROUND;
    }

    // Paints the ink of `text`, cell by cell from (x, y), into a picture of the ground; cells
    // whose character is a space are left out.
    static void PaintText(std::vector<std::uint16_t>& picture, const std::string& text, int x,
                          int y)
    {
        const std::string font = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/:%-";
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == ' ')
                continue;
            const GlyphBitmap& glyph = FONT[font.find(text[i])];
            const int left = x + 16 * static_cast<int>(i);
            for (int r = 0; r < 24; ++r)
                for (int c = 0; c < 16; ++c)
                    if ((glyph.rows[static_cast<std::size_t>(r)] & (0x8000u >> c)) != 0)
                        picture[static_cast<std::size_t>((y + r) * 320 + left + c)] = INK;
        }
    }

    static std::vector<std::uint16_t> Ground()
    {
        return std::vector<std::uint16_t>(320 * 240, GROUND);
    }

    // Compares the whole back buffer with `expected` and reports the first difference.
    static void ExpectBackBuffer(const std::vector<std::uint16_t>& expected)
    {
        int differences = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
            {
                const std::uint16_t want = expected[static_cast<std::size_t>(y * 320 + x)];
                if (g_backBuffer->At(x, y) != want && differences++ == 0)
                    ADD_FAILURE() << "first difference at (" << x << ", " << y << "): 0x"
                                  << std::hex << g_backBuffer->At(x, y) << ", expected 0x" << want;
            }
        EXPECT_EQ(differences, 0);
    }

    static bool CellHasInk(int x, int y)
    {
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 16; ++c)
                if (g_backBuffer->At(x + c, y + r) == INK)
                    return true;
        return false;
    }
};

TEST_F(Draw, HelpLinePutsGlyphsAtTheirCells)
{
    DrawString("F1: THIS HELP", 5, 10);
    for (int x : {5, 21, 37, 69, 85, 101, 117, 149, 165, 181, 197})
        EXPECT_TRUE(CellHasInk(x, 10)) << x;
    for (int x : {53, 133})
        EXPECT_FALSE(CellHasInk(x, 10)) << x;
    std::vector<std::uint16_t> expected = Ground();
    PaintText(expected, "F1: THIS HELP", 5, 10);
    ExpectBackBuffer(expected);
}

// Cells are judged one at a time: one that does not lie wholly inside is dropped whole, the pen
// moves on, and a later cell that fits is drawn. A character without a glyph draws nothing.
TEST_F(Draw, StringCellsAtTheEdges)
{
    struct Case
    {
        const char* text;
        int x;
        int y;
        const char* drawn; // what appears, cell by cell from x; a space where nothing is
    };
    const Case cases[] = {
        {"", 5, 10, ""},
        {"   ", 5, 10, ""},
        {"ABC", 289, 10, "A"}, // A spans 289..304; B would reach 320
        {"XY", 288, 10, "XY"}, // Y spans 304..319
        {"Z", 305, 10, ""},
        {"Q", 100, 216, "Q"}, // rows 216..239
        {"Q", 100, 217, ""},
        {"AB", -1, 10, " B"}, // A starts left of 0; B at 15 fits
        {"AB", -16, 10, " B"},
        {"A", 10, -1, ""},
        {"A", -2147483647 - 1, 0, ""},
        {"AaB", 40, 40, "A B"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" at (" << c.x << ", " << c.y << ")");
        ClearToGround();
        DrawString(c.text, c.x, c.y);
        std::vector<std::uint16_t> expected = Ground();
        PaintText(expected, c.drawn, c.x, c.y);
        ExpectBackBuffer(expected);
    }
}

TEST_F(Draw, NumbersAndTheirSuffix)
{
    struct Case
    {
        std::uint32_t value;
        int x;
        std::uint8_t suffix;
        const char* drawn;
    };
    const Case cases[] = {
        {0, 40, 0, "0"},
        {0, 40, 1, "0K"},
        {0, 40, 255, "0K"}, // any non-zero flag
        {1000, 40, 0, "1000"},
        {1000, 40, 1, "1000K"},
        {7, 40, 0, "7"},
        {1000000000, 0, 0, "1000000000"},
        {1234567890, 0, 1, "1234567890K"},
        {4294967295u, 187, 0, "42949672"}, // the eighth cell spans 299..314
        {4294967295u, 187, 1, "42949672"},
        {1234567, 187, 1, "1234567K"}, // the K spans 299..314
        {9999999, 187, 1, "9999999K"},
        {10000000, 187, 1, "10000000"}, // eight digits: no room for the K
        {30400, 187, 0, "30400"},
        {5, 304, 1, "5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.value << " at " << c.x << ", suffix " << int{c.suffix});
        ClearToGround();
        DrawNumber(c.value, c.x, 40, c.suffix);
        std::vector<std::uint16_t> expected = Ground();
        PaintText(expected, c.drawn, c.x, 40);
        ExpectBackBuffer(expected);
    }
}

TEST_F(Draw, FillBarFillsTheRectangleWithTheLowWord)
{
    struct Case
    {
        RECT rect;
        std::uint32_t colour;
        bool fills;
    };
    const Case cases[] = {
        {{40, 180, 40, 204}, INK, false}, // no width
        {{40, 180, 41, 204}, INK, true},  // one column, 24 rows
        {{40, 180, 280, 181}, INK, true}, // one row
        {{40, 180, 279, 204}, 0xABCD'07E0u, true},
        {{40, 180, 279, 204}, 0xFFFF'07E0u, true},
        {{0, 0, 320, 240}, 0x0001'F81Fu, true},
        {{-1, 0, 10, 10}, INK, false}, // not wholly inside: refused whole
        {{0, -5, 10, 10}, INK, false},
        {{300, 0, 321, 10}, INK, false},
        {{0, 230, 10, 241}, INK, false},
        {{50, 50, 40, 60}, INK, false}, // left edge right of the right edge
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.rect.left << ", " << c.rect.top << ") to (" << c.rect.right << ", "
                     << c.rect.bottom << "), 0x" << std::hex << c.colour);
        ClearToGround();
        FillBar(c.rect, c.colour);
        std::vector<std::uint16_t> expected = Ground();
        if (c.fills)
            for (LONG y = c.rect.top; y < c.rect.bottom; ++y)
                for (LONG x = c.rect.left; x < c.rect.right; ++x)
                    expected[static_cast<std::size_t>(y * 320 + x)] =
                        static_cast<std::uint16_t>(c.colour & 0xFFFFu);
        ExpectBackBuffer(expected);
    }
}

} // namespace
