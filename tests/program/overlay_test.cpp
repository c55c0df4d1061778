// The read-out over the static in whole headless runs: in every mode the green pixels of each
// shown frame are exactly the ink of the texts, numbers and bar the layout puts there. The static
// is grey, so no pixel of it is ever the text green 0x07E0.
#include "support/program_fixture.h"

#include "display/display.h"
#include "osd/glyphs.h"
#include "osd/overlay.h"
#include "platform/windows_ui.h"
#include "tuner/tuner.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr std::uint16_t INK = 0x07E0;
const std::string FONT_CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/:%-";

// Which parts of the read-out a frame shows.
enum Element : unsigned
{
    HELP = 1,
    BAR = 2,
    BODY = 4,
    STATS = 8,
    LABEL = 16,
};

using Mask = std::vector<bool>; // 320 x 240, true where a pixel is green

void PaintText(Mask& mask, const std::string& text, int x, int y)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const int left = x + 16 * static_cast<int>(i);
        if (text[i] == ' ' || left < 0 || left + 16 > 320 || y < 0 || y + 24 > 240)
            continue;
        const GlyphBitmap& glyph = FONT[FONT_CHARACTERS.find(text[i])];
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 16; ++c)
                if ((glyph.rows[static_cast<std::size_t>(r)] & (0x8000u >> c)) != 0)
                    mask[static_cast<std::size_t>((y + r) * 320 + left + c)] = true;
    }
}

// The layout of the read-out, written out from its table.
Mask ExpectedInk(unsigned parts, const TunerState& t, std::uint32_t barLength)
{
    Mask mask(320 * 240, false);
    if ((parts & HELP) != 0)
    {
        PaintText(mask, "F1: THIS HELP", 5, 10);
        PaintText(mask, "F2: SWITCH BAND", 5, 40);
        PaintText(mask, "F3: AUTO SEARCH", 5, 70);
        PaintText(mask, "F4: BODY COUNT", 5, 100);
        PaintText(mask, "F5: ANT STATISTICS", 5, 130);
    }
    if ((parts & BAR) != 0)
        for (int y = 180; y < 204; ++y)
            for (int x = 40; x < 40 + static_cast<int>(barLength); ++x)
                mask[static_cast<std::size_t>(y * 320 + x)] = true;
    if ((parts & BODY) != 0)
    {
        PaintText(mask, "BODY COUNT", 5, 10);
        PaintText(mask, "BLACK ANTS:", 5, 40);
        PaintText(mask, std::to_string(t.blackBodyCount) + "K", 187, 40);
        PaintText(mask, "WHITE ANTS:", 5, 70);
        PaintText(mask, std::to_string(t.whiteBodyCount) + "K", 187, 70);
    }
    if ((parts & STATS) != 0)
    {
        PaintText(mask, "STATISTICS", 5, 110);
        PaintText(mask, "BLACK ANTS:", 5, 140);
        PaintText(mask, std::to_string(29600 + t.statsOffset), 187, 140);
        PaintText(mask, "WHITE ANTS:", 5, 170);
        PaintText(mask, std::to_string(30400 - t.statsOffset), 187, 170);
    }
    if ((parts & LABEL) != 0)
    {
        if (t.band == BAND_VHF_LOW)
            PaintText(mask, "VHF-LOW", 104, 210);
        else if (t.band == BAND_VHF_HIGH)
            PaintText(mask, "VHF-HIGH", 96, 210);
        else
            PaintText(mask, "UHF", 136, 210);
    }
    return mask;
}

Mask GreenOf(const std::vector<std::uint16_t>& pixels)
{
    Mask mask(pixels.size(), false);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        mask[i] = pixels[i] == INK;
    return mask;
}

void ExpectInk(const std::vector<std::uint16_t>& pixels, const Mask& expected)
{
    const Mask green = GreenOf(pixels);
    int extra = 0;
    int missing = 0;
    for (std::size_t i = 0; i < green.size(); ++i)
    {
        if (green[i] == expected[i])
            continue;
        if (extra + missing == 0)
            ADD_FAILURE() << "first difference at (" << i % 320 << ", " << i / 320 << "): "
                          << (green[i] ? "green, expected not" : "not green, expected green");
        (green[i] ? extra : missing) += 1;
    }
    EXPECT_EQ(extra, 0) << "green pixels the layout does not put there";
    EXPECT_EQ(missing, 0) << "ink of the layout that is not green";
}

// The character whose glyph is exactly the green of the cell at (x, y), '?' when none is, ' '
// when the cell has no green.
char ReadCell(const std::vector<std::uint16_t>& pixels, int x, int y)
{
    bool any = false;
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 16; ++c)
            any = any || pixels[static_cast<std::size_t>((y + r) * 320 + x + c)] == INK;
    if (!any)
        return ' ';
    for (std::size_t entry = 0; entry < FONT_CHARACTERS.size(); ++entry)
    {
        bool same = true;
        for (int r = 0; r < 24 && same; ++r)
            for (int c = 0; c < 16 && same; ++c)
                same = ((FONT[entry].rows[static_cast<std::size_t>(r)] & (0x8000u >> c)) != 0) ==
                       (pixels[static_cast<std::size_t>((y + r) * 320 + x + c)] == INK);
        if (same)
            return FONT_CHARACTERS[entry];
    }
    return '?';
}

std::string ReadCells(const std::vector<std::uint16_t>& pixels, int x, int y, int cells)
{
    std::string text;
    for (int i = 0; i < cells; ++i)
        text += ReadCell(pixels, x + 16 * i, y);
    return text;
}

// One shown frame with the tuner's state at the moment it was shown.
struct Shown
{
    std::uint32_t pass = 0;
    TunerState tuner;
    std::vector<std::uint16_t> pixels;
};

std::vector<Shown> RunShown(std::vector<HeadlessKey> keys, std::uint32_t delta,
                            std::uint32_t passes, int extraPitchPixels = 0)
{
    std::vector<TunerState> states;
    HeadlessScript script;
    script.calendarSeconds = 31337;
    script.deltaBeforePass = [delta](std::uint32_t) { return delta; };
    script.keys = std::move(keys);
    script.maxPasses = passes;
    script.extraPitchPixels = extraPitchPixels;
    script.sink = [&states](const HeadlessFrame&) { states.push_back(g_tuner); };
    std::vector<ShownFrame> frames;
    RunProgram(script, &frames);
    std::vector<Shown> shown;
    for (std::size_t i = 0; i < frames.size(); ++i)
        shown.push_back({frames[i].pass, states[i], frames[i].pixels});
    return shown;
}

using Overlay = ProgramTest;

// The mode-to-overlay table, one row per case: from `firstPass` on, every frame shows exactly
// these parts. In auto search the label is there while the blink leaves it visible.
TEST_F(Overlay, EachModeShowsExactlyItsParts)
{
    struct Case
    {
        const char* name;
        std::vector<HeadlessKey> keys;
        std::uint32_t firstPass;
        std::uint32_t modeFlags;
        unsigned parts;
        int extraPitchPixels = 0; // unused words at the end of every surface row
    };
    const Case cases[] = {
        {"plain", {}, 0, 0, LABEL},
        {"help", {{0, VK_F1}}, 1, MODE_HELP, HELP},
        {"help after auto search", {{0, VK_F3}, {3, VK_F1}}, 4, MODE_HELP, HELP},
        {"body count", {{0, VK_F4}}, 1, MODE_BODY_COUNT, BODY | LABEL},
        {"statistics", {{0, VK_F5}}, 1, MODE_STATISTICS, STATS | LABEL},
        {"both panels",
         {{0, VK_F4}, {1, VK_F5}},
         2,
         MODE_BODY_COUNT | MODE_STATISTICS,
         BODY | STATS | LABEL},
        {"both panels on UHF",
         {{0, VK_F5}, {1, VK_F4}, {2, VK_F2}},
         3,
         MODE_BODY_COUNT | MODE_STATISTICS,
         BODY | STATS | LABEL},
        {"both panels, wider pitch",
         {{0, VK_F4}, {1, VK_F5}},
         2,
         MODE_BODY_COUNT | MODE_STATISTICS,
         BODY | STATS | LABEL,
         13},
        {"help, wider pitch", {{0, VK_F1}}, 1, MODE_HELP, HELP, 16},
        {"plain on VHF-LOW", {{0, VK_F2}, {1, VK_F2}}, 2, 0, LABEL},
        {"auto search", {{0, VK_F3}}, 1, MODE_AUTO_SEARCH, BAR | LABEL},
        {"auto search, wider pitch", {{0, VK_F3}}, 1, MODE_AUTO_SEARCH, BAR | LABEL, 7},
        {"auto search with both panel bits",
         {{0, VK_F3}, {1, VK_F4}, {2, VK_F5}},
         3,
         MODE_AUTO_SEARCH | MODE_BODY_COUNT | MODE_STATISTICS,
         BAR | LABEL},
        {"auto search with the statistics bit on UHF",
         {{0, VK_F5}, {1, VK_F3}, {2, VK_F5}, {3, VK_F2}},
         4,
         MODE_AUTO_SEARCH | MODE_STATISTICS,
         BAR | LABEL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // 130 ms frames: the blink turns within the run, the statistics refresh in most frames.
        const std::vector<Shown> shown = RunShown(c.keys, 130, c.firstPass + 8, c.extraPitchPixels);
        ASSERT_EQ(shown.size(), c.firstPass + 8);
        bool sawHiddenLabel = false;
        for (std::uint32_t pass = c.firstPass; pass < shown.size(); ++pass)
        {
            SCOPED_TRACE(testing::Message() << "pass " << pass);
            const Shown& s = shown[pass];
            ASSERT_EQ(s.tuner.modeFlags, c.modeFlags);
            unsigned parts = c.parts;
            if ((c.modeFlags & MODE_AUTO_SEARCH) == 0)
            {
                EXPECT_EQ(s.tuner.bandLabelVisible, 1) << "the label stands steady";
            }
            else if (s.tuner.bandLabelVisible == 0)
            {
                parts &= ~static_cast<unsigned>(LABEL);
                sawHiddenLabel = true;
            }
            const std::uint32_t bar =
                s.tuner.sweepPos[static_cast<std::size_t>(s.tuner.band)] >> 16;
            ExpectInk(s.pixels, ExpectedInk(parts, s.tuner, bar));
        }
        if ((c.modeFlags & MODE_AUTO_SEARCH) != 0)
        {
            EXPECT_TRUE(sawHiddenLabel) << "the blink never hid the label";
        }
    }
}

// 100 ms frames from the F3 of pass 0: the blink reaches 500 ms in frame 5, hiding the label,
// and again in frame 10, showing it. The bar is there in every frame.
TEST_F(Overlay, BandLabelBlinksEvery500ms)
{
    const std::vector<Shown> shown = RunShown({{0, VK_F3}}, 100, 16);
    ASSERT_EQ(shown.size(), 16u);
    for (std::uint32_t pass = 1; pass < 16; ++pass)
    {
        SCOPED_TRACE(pass);
        const bool visible = (pass / 5) % 2 == 0; // shown 1-4, hidden 5-9, shown 10-14, ...
        const Shown& s = shown[pass];
        EXPECT_EQ(ReadCells(s.pixels, 96, 210, 8), visible ? "VHF-HIGH" : "        ");
        const std::uint32_t bar = s.tuner.sweepPos[BAND_VHF_HIGH] >> 16;
        ExpectInk(s.pixels, ExpectedInk(visible ? BAR | LABEL : BAR, s.tuner, bar));
    }
}

// 5,000 ms frames on VHF-HIGH add 2,560,000 / 65536 = 39.06 pixels a frame from 1.0: 40, 79,
// 118, 157, 196, 235, then 274 is past 240 and the bar restarts at 1/65536 pixel, which draws
// nothing; then 39 and 78.
TEST_F(Overlay, BarLengthFollowsTheSweepAndRestarts)
{
    const std::vector<Shown> shown = RunShown({{0, VK_F3}}, 5000, 10);
    ASSERT_EQ(shown.size(), 10u);
    const std::uint32_t lengths[] = {40, 79, 118, 157, 196, 235, 0, 39, 78};
    for (std::uint32_t pass = 1; pass < 10; ++pass)
    {
        SCOPED_TRACE(pass);
        const Shown& s = shown[pass];
        EXPECT_EQ(s.tuner.sweepPos[BAND_VHF_HIGH] >> 16, lengths[pass - 1]);
        const unsigned parts = s.tuner.bandLabelVisible ? BAR | LABEL : BAR;
        ExpectInk(s.pixels, ExpectedInk(parts, s.tuner, lengths[pass - 1]));
    }
}

// Read back from the digits drawn: the two statistics numbers are those of the offset, add up
// to 60000, and change as the offset is refreshed.
TEST_F(Overlay, StatisticsNumbersAddUpTo60000)
{
    const std::vector<Shown> shown = RunShown({{0, VK_F5}}, 60, 40);
    ASSERT_EQ(shown.size(), 40u);
    int changes = 0;
    std::string previous;
    for (std::uint32_t pass = 1; pass < 40; ++pass)
    {
        SCOPED_TRACE(pass);
        const Shown& s = shown[pass];
        const std::string black = ReadCells(s.pixels, 187, 140, 6);
        const std::string white = ReadCells(s.pixels, 187, 170, 6);
        ASSERT_EQ(black.back(), ' ');
        ASSERT_EQ(white.back(), ' ');
        const unsigned long blackValue = std::stoul(black);
        const unsigned long whiteValue = std::stoul(white);
        EXPECT_EQ(blackValue + whiteValue, 60000u);
        EXPECT_EQ(blackValue, 29600u + s.tuner.statsOffset);
        EXPECT_GE(blackValue, 29600u);
        EXPECT_LE(blackValue, 30400u);
        changes += black != previous ? 1 : 0;
        previous = black;
    }
    EXPECT_GE(changes, 15) << "about one refresh per 100 ms of 60 ms frames";
}

// The overlay stage on its own, over a black back buffer, for counter values a run does not
// reach in reasonable time.
class OverlayAlone : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        OpenDrawingDisplay();
    }

    void TearDown() override
    {
        CloseDrawingDisplay();
        ProgramTest::TearDown();
    }

    static std::vector<std::uint16_t> BackBuffer()
    {
        std::vector<std::uint16_t> pixels;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                pixels.push_back(g_backBuffer->At(x, y));
        return pixels;
    }
};

TEST_F(OverlayAlone, BodyCountsAtTheirLimits)
{
    struct Case
    {
        std::uint32_t count;
        const char* cells; // the eight cells from x 187
    };
    const Case cases[] = {
        {0, "0K      "},          // "0" at 187, "K" at 203
        {9999999, "9999999K"},    // the K cell spans 299..314
        {10000000, "10000000"},   // no room for the K
        {4294967295u, "42949672"} // nor for the ninth and tenth digits
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                g_backBuffer->At(x, y) = 0;
        g_tuner = TunerState{};
        g_tuner.modeFlags = MODE_BODY_COUNT;
        g_tuner.blackBodyCount = c.count;
        g_tuner.whiteBodyCount = c.count;
        DrawOverlay();
        const std::vector<std::uint16_t> pixels = BackBuffer();
        EXPECT_EQ(ReadCells(pixels, 187, 40, 8), c.cells);
        EXPECT_EQ(ReadCells(pixels, 187, 70, 8), c.cells);
        ExpectInk(pixels, ExpectedInk(BODY | LABEL, g_tuner, 0));
    }
}

} // namespace
