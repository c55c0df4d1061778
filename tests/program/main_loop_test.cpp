// Whole runs of the program: start-up, one frame and one message per pass, the exit codes and
// the shutdown order.
#include "support/program_fixture.h"

#include "app/main_window.h"
#include "display/display.h"
#include "noise/noise_tables.h"
#include "noise/random.h"
#include "osd/glyphs.h"
#include "platform/stand_in.h"
#include "tuner/tuner.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

using MainLoop = ProgramTest;

// A key-down is removed by the peek of the pass it was posted in; the quit request it causes
// is removed by the next pass's peek, so that pass still renders and flips a frame, and the
// run ends with code 0.
TEST_F(MainLoop, EscapeEndsWithCodeZeroAfterOneMoreRenderedFrame)
{
    struct EscapeCase
    {
        std::uint32_t escapePass;
        std::int64_t calendarSeconds;
    };
    const EscapeCase cases[] = {
        // The script's default seed, 0, leaves every state word 0: all its frames are alike.
        {3, 0},
        {0, 1234},
        {1, 1234},
        {6, 1234},
    };
    for (const EscapeCase& c : cases)
    {
        SCOPED_TRACE(c.escapePass);
        HeadlessScript script;
        script.calendarSeconds = c.calendarSeconds;
        script.keys = {{c.escapePass, VK_ESCAPE}};
        std::vector<ShownFrame> frames;
        const HeadlessResult result = RunProgram(script, &frames);
        EXPECT_EQ(result.exitCode, 0);
        ASSERT_EQ(result.passes, c.escapePass + 2);
        ASSERT_EQ(frames.size(), c.escapePass + 2);
        EXPECT_EQ(frames.back().pass, c.escapePass + 1);
        // The last frame is freshly composed static, not the frame before it again.
        if (c.calendarSeconds != 0)
        {
            EXPECT_FALSE(frames[c.escapePass + 1].pixels == frames[c.escapePass].pixels);
        }
    }
}

TEST_F(MainLoop, PassesRunOutWithCodeZero)
{
    HeadlessScript script;
    script.maxPasses = 7;
    const HeadlessResult result = RunProgram(script);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.passes, 7u);
}

TEST_F(MainLoop, QueuedKeysAreHandledOnePerPassInTheirOrder)
{
    HeadlessScript script;
    // All four are queued at once; F4 then F1 gives the help screen alone, F1 then F4 would
    // give the body count panel.
    script.keys = {{1, VK_F4}, {1, VK_F1}, {1, VK_F4}, {1, VK_ESCAPE}};
    std::vector<std::uint32_t> modesShown;
    script.sink = [&modesShown](const HeadlessFrame&) { modesShown.push_back(g_tuner.modeFlags); };
    const HeadlessResult result = RunProgram(script);
    EXPECT_EQ(result.exitCode, 0);
    const std::vector<std::uint32_t> expected = {
        0, 0, MODE_BODY_COUNT, MODE_HELP, MODE_BODY_COUNT, MODE_BODY_COUNT};
    EXPECT_EQ(modesShown, expected);
}

TEST_F(MainLoop, EmptyQueueNeverEndsTheLoop)
{
    // With nothing ever queued, and with a queue that empties after the first pass: only the
    // backend's pass limit ends the run.
    for (bool oneKey : {false, true})
    {
        SCOPED_TRACE(oneKey);
        HeadlessScript script;
        script.maxPasses = 40;
        if (oneKey)
            script.keys = {{0, VK_F4}};
        const HeadlessResult result = RunProgram(script);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.passes, 40u);
    }
}

TEST_F(MainLoop, WindowCloseEndsWithCodeZero)
{
    HeadlessScript script;
    // Posted while pass 2 flips, so removed by that pass's peek; the destroyed window's quit
    // request is removed by the peek of pass 3.
    script.sink = [](const HeadlessFrame& frame) {
        if (frame.pass == 2)
            PostMessageA(StandInMainWindow(), WM_CLOSE, 0, 0);
    };
    const HeadlessResult result = RunProgram(script);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.passes, 4u);
}

// What the generator and the display hold at each traced event of a whole run, from the
// creation of the device to its release.
struct StartUpSnapshot
{
    std::string event;
    int randomIndex;
    std::uint32_t firstStateWord;
    bool windowMade;
};

TEST_F(MainLoop, StartUpAndShutdownRunInTheirOrder)
{
    constexpr std::uint32_t SECONDS = 1700000000;
    HeadlessScript script;
    script.calendarSeconds = SECONDS;
    script.maxPasses = 2;
    std::vector<StartUpSnapshot> snapshots;
    std::vector<std::string> events;
    bool tablesFilledAtFirstFrame = false;
    script.sink = [&](const HeadlessFrame& frame) {
        if (frame.pass == 0)
            tablesFilledAtFirstFrame = g_noiseTables[3][0] != 0 || g_noiseTables[3][1] != 0;
    };
    ResetProgramGlobals();
    g_standInTrace = [&](StandInEvent event) {
        events.push_back(EventName(event));
        snapshots.push_back({events.back(), g_randomIndex, g_randomState[0], g_hwnd != nullptr});
    };
    const HeadlessResult result = RunHeadless(script, &WinMain);
    g_standInTrace = nullptr;
    EXPECT_EQ(result.exitCode, 0);

    // The generator was seeded with the calendar seconds before the device was made, and
    // nothing drew from it until the last glyph surface was made: the tables came after.
    ASSERT_FALSE(snapshots.empty());
    EXPECT_EQ(snapshots.front().event, "CreateDevice");
    const auto lastCreate = std::find_if(snapshots.rbegin(), snapshots.rend(),
                                         [](const auto& s) { return s.event == "CreateSurface"; });
    ASSERT_NE(lastCreate, snapshots.rend());
    int creations = 0;
    for (auto it = snapshots.begin(); it != lastCreate.base(); ++it)
    {
        creations += it->event == "CreateSurface" ? 1 : 0;
        EXPECT_EQ(it->randomIndex, RANDOM_STATE_WORDS) << it->event;
        EXPECT_EQ(it->firstStateWord, SECONDS) << it->event;
        EXPECT_TRUE(it->windowMade) << "the window comes before the display";
    }
    EXPECT_EQ(creations, 3 + FONT_GLYPH_COUNT) << "the three display surfaces and the glyphs";
    EXPECT_TRUE(tablesFilledAtFirstFrame);

    // The tables are those of a generator seeded with the calendar seconds that drew nothing
    // before them.
    auto tables = std::make_unique<std::array<NoiseTable, NOISE_TABLE_COUNT>>(g_noiseTables);
    ResetProgramGlobals();
    SeedRandom(SECONDS);
    BuildNoiseTablesReference();
    EXPECT_TRUE(*tables == g_noiseTables);

    // Glyphs first, then the back buffer, the primary surface, the work surface, the mode and
    // the device, with no surface left alive when the device goes.
    const auto firstRelease = std::find_if(events.begin(), events.end(), [](const auto& event) {
        return event.rfind("Release", 0) == 0;
    });
    std::vector<std::string> shutdown(firstRelease, events.end());
    std::vector<std::string> expected(FONT_GLYPH_COUNT, "ReleaseSurface");
    for (const char* event : {"ReleaseBackBuffer", "ReleasePrimary", "ReleaseSurface",
                              "RestoreDisplayMode", "ReleaseDevice"})
        expected.push_back(event);
    EXPECT_EQ(shutdown, expected);
}

// The calendar seconds are taken as an unsigned 32-bit number: a clock past 2106 seeds with
// its low 32 bits.
TEST_F(MainLoop, SeedIsTheLow32BitsOfTheCalendarSeconds)
{
    constexpr std::uint32_t LOW = 1700000000;
    HeadlessScript script;
    script.calendarSeconds = (std::int64_t{1} << 32) + LOW;
    script.maxPasses = 1;
    RunProgram(script);
    auto tables = std::make_unique<std::array<NoiseTable, NOISE_TABLE_COUNT>>(g_noiseTables);
    ResetProgramGlobals();
    SeedRandom(LOW);
    BuildNoiseTablesReference();
    EXPECT_TRUE(*tables == g_noiseTables);
}

} // namespace
