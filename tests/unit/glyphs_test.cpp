// The font and its glyph surfaces: which slots are filled, the ink of chosen glyphs against the
// designs written out here independently, the shape rules every glyph keeps, a wider pitch, and
// the release of the table.
#include "support/program_fixture.h"

#include "display/display.h"
#include "osd/glyphs.h"
#include "platform/stand_in.h"

#include <array>
#include <cstdint>
#include <string>

namespace
{

constexpr std::uint16_t INK = 0x07E0;

class Glyphs : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        OpenDrawingDisplay(false);
    }

    void TearDown() override
    {
        CloseDrawingDisplay();
        ProgramTest::TearDown();
    }

    // The 16-bit row r of a glyph surface, bit 15 the leftmost pixel, or -1 where a pixel is
    // neither ink nor black.
    static std::int32_t Row(IDirectDrawSurface7& surface, int r)
    {
        std::uint32_t row = 0;
        for (int x = 0; x < 16; ++x)
        {
            const std::uint16_t pixel = surface.At(x, r);
            if (pixel == INK)
                row |= 0x8000u >> x;
            else if (pixel != 0)
                return -1;
        }
        return static_cast<std::int32_t>(row);
    }

    static std::array<std::int32_t, 24> Rows(unsigned char character)
    {
        std::array<std::int32_t, 24> rows{};
        IDirectDrawSurface7* surface = g_glyphs[character];
        if (surface == nullptr)
            return rows;
        for (int r = 0; r < 24; ++r)
            rows[static_cast<std::size_t>(r)] = Row(*surface, r);
        return rows;
    }
};

// Every bit of a design row doubled: design row k gives bitmap rows 2k and 2k + 1.
std::array<std::int32_t, 24> FromDesign(const std::array<std::uint8_t, 12>& design)
{
    std::array<std::int32_t, 24> rows{};
    for (std::size_t k = 0; k < 12; ++k)
    {
        std::int32_t row = 0;
        for (int j = 0; j < 8; ++j)
            if ((design[k] & (0x80 >> j)) != 0)
                row |= 0x3 << (14 - 2 * j);
        rows[2 * k] = row;
        rows[2 * k + 1] = row;
    }
    return rows;
}

std::string FontCharacters()
{
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/:%-";
}

TEST_F(Glyphs, ExactlyTheFortySlotsOfTheFontAreFilled)
{
    BuildGlyphSet();
    const std::string characters = FontCharacters();
    int filled = 0;
    for (int slot = 0; slot < 256; ++slot)
    {
        const bool expected = characters.find(static_cast<char>(slot)) != std::string::npos;
        EXPECT_EQ(g_glyphs[static_cast<std::size_t>(slot)] != nullptr, expected) << slot;
        filled += g_glyphs[static_cast<std::size_t>(slot)] != nullptr ? 1 : 0;
    }
    EXPECT_EQ(filled, 40);
    EXPECT_EQ(g_glyphs[' '], nullptr);
    EXPECT_EQ(g_glyphs['a'], nullptr);
    EXPECT_EQ(g_directDraw->liveSurfaces, 40);
}

// Each filled slot holds a 16 x 24 surface of green and black words only, keyed on black, and
// shows the font entry its character belongs to.
TEST_F(Glyphs, SurfacesHoldTheirFontEntry)
{
    BuildGlyphSet();
    const std::string characters = FontCharacters();
    for (std::size_t entry = 0; entry < characters.size(); ++entry)
    {
        const auto character = static_cast<unsigned char>(characters[entry]);
        SCOPED_TRACE(std::string(1, characters[entry]));
        IDirectDrawSurface7* surface = g_glyphs[character];
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->width, 16);
        EXPECT_EQ(surface->height, 24);
        EXPECT_TRUE(surface->hasSourceKey);
        EXPECT_EQ(surface->sourceKey.dwColorSpaceLowValue, 0u);
        EXPECT_EQ(surface->sourceKey.dwColorSpaceHighValue, 0u);
        EXPECT_FALSE(surface->locked);
        for (int r = 0; r < 24; ++r)
        {
            ASSERT_NE(Row(*surface, r), -1) << "row " << r << " holds a word other than ink/black";
            EXPECT_EQ(Row(*surface, r), FONT[entry].rows[static_cast<std::size_t>(r)])
                << "row " << r;
        }
    }
}

TEST_F(Glyphs, ChosenGlyphsMatchTheirDesigns)
{
    BuildGlyphSet();
    struct Case
    {
        unsigned char character;
        std::array<std::int32_t, 24> rows;
    };
    const Case cases[] = {
        {'M', FromDesign({0x41, 0x41, 0x63, 0x63, 0x55, 0x55, 0x49, 0x49, 0x41, 0x41, 0x41, 0x41})},
        {'%', FromDesign({0x00, 0x00, 0x20, 0x51, 0x52, 0x24, 0x08, 0x12, 0x25, 0x45, 0x02, 0x00})},
        {'Q', FromDesign({0x1C, 0x22, 0x22, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x22, 0x22, 0x1D})},
        {'4', FromDesign({0x02, 0x06, 0x06, 0x0A, 0x0A, 0x12, 0x22, 0x22, 0x7F, 0x02, 0x02, 0x02})},
        {'W', FromDesign({0x41, 0x41, 0x41, 0x41, 0x41, 0x22, 0x2A, 0x2A, 0x2A, 0x14, 0x14, 0x14})},
        {'/', {0x0006, 0x0006, 0x0006, 0x0006, 0x0018, 0x0018, 0x0018, 0x0018,
               0x0060, 0x0060, 0x0060, 0x0060, 0x0180, 0x0180, 0x0180, 0x0180,
               0x0600, 0x0600, 0x0600, 0x0600, 0x1800, 0x1800, 0x1800, 0x1800}},
        // Rows 0 and 1 are pixels 6 to 11, rows 12 and 13 pixels 2 to 15.
        {'A', {0x03F0, 0x03F0, 0x0C0C, 0x0C0C, 0x0C0C, 0x0C0C, 0x3003, 0x3003,
               0x3003, 0x3003, 0x3003, 0x3003, 0x3FFF, 0x3FFF, 0x3003, 0x3003,
               0x3003, 0x3003, 0x3003, 0x3003, 0x3003, 0x3003, 0x3003, 0x3003}},
        // Two 2 x 2 dots at pixels 4 and 5 of rows 6, 7 and 14, 15.
        {':', {0, 0, 0, 0, 0, 0, 0x0C00, 0x0C00, 0, 0, 0, 0, 0, 0, 0x0C00, 0x0C00}},
        // Rows 12 and 13, pixels 4 to 12.
        {'-', {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0FF8, 0x0FF8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.character)));
        EXPECT_EQ(Rows(c.character), c.rows);
    }
}

TEST_F(Glyphs, ShapeRulesHoldForEveryGlyph)
{
    BuildGlyphSet();
    for (char character : FontCharacters())
    {
        SCOPED_TRACE(std::string(1, character));
        const std::array<std::int32_t, 24> rows = Rows(static_cast<unsigned char>(character));
        for (std::int32_t row : rows)
            EXPECT_EQ(row & 0xC000, 0) << "ink in the two leftmost columns";
        const bool letterOrDigit =
            (character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9');
        if (letterOrDigit)
        {
            EXPECT_NE(rows[0], 0) << "no ink in the top row";
            EXPECT_NE(rows[23], 0) << "no ink in the bottom row";
        }
    }
}

// With rows 64 bytes apart each row still starts a whole pitch after the one before, and the
// words beyond column 15 stay as the surface was made.
TEST_F(Glyphs, WiderPitchGivesAnUnshearedGlyph)
{
    g_standInFaults.extraPitchPixels = 16;
    BuildGlyphSet();
    for (char character : std::string("AM%/"))
    {
        SCOPED_TRACE(std::string(1, character));
        IDirectDrawSurface7* surface = g_glyphs[static_cast<unsigned char>(character)];
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->pitchPixels, 32);
        const std::size_t entry = FontCharacters().find(character);
        for (int r = 0; r < 24; ++r)
        {
            EXPECT_EQ(Row(*surface, r), FONT[entry].rows[static_cast<std::size_t>(r)])
                << "row " << r;
            for (int x = 16; x < 32; ++x)
                EXPECT_EQ(surface->At(x, r), 0) << "row " << r << ", column " << x;
        }
    }
}

TEST_F(Glyphs, ReleaseFreesExactlyTheFilledSlots)
{
    int released = 0;
    g_standInTrace = [&released](StandInEvent event) {
        if (event == StandInEvent::RELEASE_SURFACE)
            ++released;
    };
    ReleaseGlyphSet();
    EXPECT_EQ(released, 0) << "an empty table releases nothing";

    BuildGlyphSet();
    ASSERT_EQ(g_directDraw->liveSurfaces, 40);
    ReleaseGlyphSet();
    EXPECT_EQ(released, 40);
    EXPECT_EQ(g_directDraw->liveSurfaces, 0);
    g_standInTrace = nullptr;
}

} // namespace
