// Whole runs on the headless backend, with the tuner's state taken after every frame: band
// switches and pauses during auto search, the counters during help, a refused lock, the frame
// clock at the start and across the wrap, and a short run checked pass by pass.
#include "support/program_fixture.h"
#include "support/program_state.h"

#include "noise/random.h"
#include "platform/windows_ui.h"
#include "tuner/timers.h"
#include "tuner/tuner.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{

using TunerRun = ProgramTest;

// What a sink sees after the frame of one pass, before that pass's message is handled.
struct AfterFrame
{
    std::uint32_t pass = 0;
    TunerState tuner;
    FrameClock clock;
    GeneratorSnapshot generator;
};

std::vector<AfterFrame> RunAndTrace(HeadlessScript script, HeadlessResult* result = nullptr)
{
    std::vector<AfterFrame> trace;
    script.sink = [&trace](const HeadlessFrame& frame) {
        AfterFrame after;
        after.pass = frame.pass;
        after.tuner = g_tuner;
        after.clock = g_clock;
        after.generator = GeneratorSnapshot::Now();
        trace.push_back(after);
    };
    const HeadlessResult r = RunProgram(script);
    if (result != nullptr)
        *result = r;
    return trace;
}

std::function<std::uint32_t(std::uint32_t)> Every(std::uint32_t ms)
{
    return [ms](std::uint32_t) { return ms; };
}

void SkipDraws(int count)
{
    for (int i = 0; i < count; ++i)
        NextRandom();
}

constexpr int ROW_DRAWS = 238;

// Each band's bar resumes from its own position after F2, and from where it stood after F3
// stopped and restarted the search. With 16 ms frames a frame moves the bar by 16 x speed:
// 16,384 on VHF-LOW, 8,192 on VHF-HIGH, 4,096 on UHF (1/65536 pixel). The keys of pass k act
// from frame k + 1: frames 1-5 VHF-HIGH, 6-10 UHF, 11-15 VHF-LOW, 16-20 VHF-HIGH, 21-25
// stopped, 26-29 VHF-HIGH again.
TEST_F(TunerRun, EachBandResumesItsOwnSweep)
{
    HeadlessScript script;
    script.calendarSeconds = 1000;
    script.deltaBeforePass = Every(16);
    script.keys = {{0, VK_F3}, {5, VK_F2}, {10, VK_F2}, {15, VK_F2}, {20, VK_F3}, {25, VK_F3}};
    script.maxPasses = 30;
    const std::vector<AfterFrame> trace = RunAndTrace(script);
    ASSERT_EQ(trace.size(), 30u);

    struct Check
    {
        std::uint32_t pass;
        std::int32_t band;
        std::array<std::uint32_t, 3> sweepPos;
        std::uint32_t blinkAcc;
    };
    const Check checks[] = {
        {0, BAND_VHF_HIGH, {65536, 65536, 65536}, 0},
        {5, BAND_VHF_HIGH, {65536, 65536 + 5 * 8192, 65536}, 80},
        {6, BAND_UHF, {65536, 106496, 65536 + 4096}, 16}, // F2 zeroed the blink
        {10, BAND_UHF, {65536, 106496, 65536 + 5 * 4096}, 80},
        {11, BAND_VHF_LOW, {65536 + 16384, 106496, 86016}, 16},
        {15, BAND_VHF_LOW, {65536 + 5 * 16384, 106496, 86016}, 80},
        {16, BAND_VHF_HIGH, {147456, 106496 + 8192, 86016}, 16},
        {20, BAND_VHF_HIGH, {147456, 106496 + 5 * 8192, 86016}, 80},
        {21, BAND_VHF_HIGH, {147456, 147456, 86016}, 0}, // stopped: F3 zeroed the blink
        {25, BAND_VHF_HIGH, {147456, 147456, 86016}, 0},
        {26, BAND_VHF_HIGH, {147456, 147456 + 8192, 86016}, 16},
        {29, BAND_VHF_HIGH, {147456, 147456 + 4 * 8192, 86016}, 64},
    };
    for (const Check& c : checks)
    {
        SCOPED_TRACE(c.pass);
        const AfterFrame& after = trace[c.pass];
        EXPECT_EQ(after.tuner.band, c.band);
        EXPECT_EQ(after.tuner.sweepPos, c.sweepPos);
        EXPECT_EQ(after.tuner.blinkAcc, c.blinkAcc);
    }
    // The reception level keeps its value while the search is stopped.
    for (std::uint32_t pass = 21; pass <= 25; ++pass)
    {
        EXPECT_EQ(trace[pass].tuner.receptionLevel, trace[20].tuner.receptionLevel);
        EXPECT_EQ(trace[pass].tuner.receptionStepAcc, 0u);
    }
}

// The counters grow in every frame that gets past the lock, help included: the replayed draws
// after the 238 row offsets of each frame, black first.
TEST_F(TunerRun, BodyCountersGrowDuringHelp)
{
    HeadlessScript script;
    script.calendarSeconds = 777;
    script.deltaBeforePass = Every(20);
    script.keys = {{0, VK_F1}, {6, VK_F1}};
    script.maxPasses = 9;
    const std::vector<AfterFrame> trace = RunAndTrace(script);
    ASSERT_EQ(trace.size(), 9u);

    SeedAsAtFirstFrame(777);
    std::uint32_t black = 0;
    std::uint32_t white = 0;
    for (const AfterFrame& after : trace)
    {
        SCOPED_TRACE(after.pass);
        EXPECT_EQ(after.tuner.modeFlags, after.pass >= 1 && after.pass <= 6 ? MODE_HELP : 0u);
        SkipDraws(ROW_DRAWS);
        black += 7 + NextRandom() % 3;
        white += 7 + NextRandom() % 3;
        EXPECT_EQ(after.tuner.blackBodyCount, black);
        EXPECT_EQ(after.tuner.whiteBodyCount, white);
        EXPECT_EQ(after.generator.index, g_randomIndex) << "no other draw in the frame";
    }
    EXPECT_GE(trace[6].tuner.blackBodyCount - trace[0].tuner.blackBodyCount, 6u * 7u);
    EXPECT_LE(trace[6].tuner.blackBodyCount - trace[0].tuner.blackBodyCount, 6u * 9u);
}

// The frame whose lock is refused advances the clock and nothing else: no accumulator, counter,
// sweep position, offset or draw of the generator moves. It shows the box, the program quits
// with 2 in that same pass, which removes the quit message.
TEST_F(TunerRun, RefusedLockLeavesTheTunerAsItWas)
{
    struct Case
    {
        const char* name;
        std::vector<HeadlessKey> keys;
    };
    const Case cases[] = {
        {"auto search", {{0, VK_F3}, {2, VK_F5}}},
        {"both panels", {{0, VK_F4}, {1, VK_F5}}},
        {"help", {{0, VK_F1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HeadlessScript script;
        script.calendarSeconds = 4242;
        script.clockStart = 1000;
        script.deltaBeforePass = Every(40);
        script.keys = c.keys;
        script.failLockFromPass = 6;
        HeadlessResult result;
        testing::internal::CaptureStderr();
        const std::vector<AfterFrame> trace = RunAndTrace(script, &result);
        // Logged with its pass, not written: the recorder and the fuzz runs read the log.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(result.exitCode, 2);
        ASSERT_EQ(trace.size(), 7u);
        ASSERT_EQ(result.messageBoxes.size(), 1u);
        EXPECT_EQ(result.messageBoxes[0].text, "Wai Wai: Argh!, DirectX flummade ut!");
        EXPECT_EQ(result.messageBoxes[0].pass, 6u) << "shown in the pass whose lock failed";

        const AfterFrame& before = trace[5];
        const AfterFrame& failed = trace[6];
        EXPECT_EQ(failed.clock.lastFrameTime, 1000u + 6 * 40);
        EXPECT_EQ(failed.clock.frameDelta, 40u);
        EXPECT_EQ(failed.tuner, before.tuner);
        EXPECT_EQ(failed.generator, before.generator);
        // The frame before did move things, so the comparison means something.
        EXPECT_NE(before.tuner.blackBodyCount, trace[4].tuner.blackBodyCount);
    }
}

// The first frame reads the clock twice: its delta is 0 however the clock was set. Later
// deltas are the true short steps, also where the 32-bit count wraps, and the sweep moves by
// them as anywhere else.
TEST_F(TunerRun, FrameClockFromTheStartAndAcrossTheWrap)
{
    struct Case
    {
        std::uint32_t clockStart;
        std::uint32_t delta;
    };
    const Case cases[] = {{5000, 40}, {0xFFFF'FFF0u, 7}, {0xFFFF'FFFFu, 1}, {0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "start " << c.clockStart << ", delta " << c.delta);
        HeadlessScript script;
        script.calendarSeconds = 99;
        script.clockStart = c.clockStart;
        script.deltaBeforePass = Every(c.delta);
        script.keys = {{0, VK_F3}};
        script.maxPasses = 6;
        const std::vector<AfterFrame> trace = RunAndTrace(script);
        ASSERT_EQ(trace.size(), 6u);
        for (const AfterFrame& after : trace)
        {
            SCOPED_TRACE(after.pass);
            EXPECT_TRUE(after.clock.clockStarted);
            EXPECT_EQ(after.clock.frameDelta, after.pass == 0 ? 0u : c.delta);
            EXPECT_EQ(after.clock.lastFrameTime, c.clockStart + after.pass * c.delta);
            const std::uint32_t searched = after.pass; // frames 1 to pass, with F3 of pass 0
            EXPECT_EQ(after.tuner.sweepPos[BAND_VHF_HIGH], 0x10000u + searched * c.delta * 512);
            EXPECT_EQ(after.tuner.blinkAcc, searched * c.delta);
        }
    }
}

// F5 on, off, on with 40 ms frames. Frame 1 is the first display: an offset at once. Frame 3
// completes 100 ms and refreshes it. Each F5 zeroes statsAcc; while hidden (frames 4-6) nothing
// moves; the panel comes back with the last offset and refreshes once 100 ms of it have passed
// again, in frame 9. No second "first display" draw.
TEST_F(TunerRun, StatisticsPanelReopensWithTheLastOffset)
{
    constexpr std::uint32_t SEED = 555;
    HeadlessScript script;
    script.calendarSeconds = SEED;
    script.deltaBeforePass = Every(40);
    script.keys = {{0, VK_F5}, {3, VK_F5}, {6, VK_F5}};
    script.maxPasses = 10;
    const std::vector<AfterFrame> trace = RunAndTrace(script);
    ASSERT_EQ(trace.size(), 10u);

    const std::uint32_t statsAcc[10] = {0, 40, 80, 20, 0, 0, 0, 40, 80, 20};
    const int statsDraws[10] = {0, 1, 0, 1, 0, 0, 0, 0, 0, 1};
    SeedAsAtFirstFrame(SEED);
    std::uint32_t offset = 0;
    for (std::size_t pass = 0; pass < 10; ++pass)
    {
        SCOPED_TRACE(pass);
        SkipDraws(ROW_DRAWS + 2);
        for (int draw = 0; draw < statsDraws[pass]; ++draw)
            offset = NextRandom() % 801;
        EXPECT_EQ(trace[pass].tuner.statsAcc, statsAcc[pass]);
        EXPECT_EQ(trace[pass].tuner.statsOffset, offset);
        EXPECT_EQ(trace[pass].tuner.statsOffsetDrawn, pass >= 1);
        EXPECT_EQ(trace[pass].generator.index, g_randomIndex) << "a draw too many or too few";
    }
}

// A short run checked after every frame. 150 ms per frame; keys F3 (pass 0), F2 (3), F5 (6),
// F3 (8), F5 (9), F4 (11), each acting from the next frame. By hand:
// - frames 1-3 search on VHF-HIGH: the bar gains 150 x 512 = 76,800 a frame; the blink 150;
// - F2: frames 4-8 search on UHF, 150 x 256 = 38,400 a frame, the blink from 0 again: 150,
//   300, 450, then 600 pays off in frame 7 (100, label hidden) and 250 in frame 8;
// - F5 during the search sets a hidden bit only: mode 10, statsAcc stays 0;
// - F3 in pass 8 ends the search: mode 0, both accumulators 0, label shown; frame 9 moves
//   nothing;
// - F5: frame 10 shows the statistics for the first time: one draw at once, then 150 ms pay
//   one period (statsAcc 50) and draw again; frames 11-13 add 150 each, paying one period a
//   frame: 100, 150, 200.
// The reception walk runs in frames 1-8 only: 150 ms is past the first 32 ms interval, leaving
// 118 in frame 1; the later steps depend on the intervals drawn, which the replay follows.
TEST_F(TunerRun, ShortRunPassByPass)
{
    constexpr std::uint32_t SEED = 1234567;
    HeadlessScript script;
    script.calendarSeconds = SEED;
    script.deltaBeforePass = Every(150);
    script.keys = {{0, VK_F3}, {3, VK_F2}, {6, VK_F5}, {8, VK_F3}, {9, VK_F5}, {11, VK_F4}};
    script.maxPasses = 14;
    const std::vector<AfterFrame> trace = RunAndTrace(script);
    ASSERT_EQ(trace.size(), 14u);

    constexpr std::uint32_t ANY = 0xFFFF'FFFFu;
    struct Expected
    {
        std::uint32_t modeFlags;
        std::int32_t band;
        std::array<std::uint32_t, 3> sweepPos;
        std::uint32_t blinkAcc;
        std::uint8_t visible;
        std::uint32_t statsAcc;
        bool statsOffsetDrawn;
        std::uint32_t receptionStepAcc; // ANY where it follows the drawn intervals
        int statsDraws;                 // draws of statistics offsets in this frame
    };
    const std::array<Expected, 14> expected = {{
        {0, 1, {65536, 65536, 65536}, 0, 1, 0, false, 0, 0},
        {2, 1, {65536, 142336, 65536}, 150, 1, 0, false, 118, 0},
        {2, 1, {65536, 219136, 65536}, 300, 1, 0, false, ANY, 0},
        {2, 1, {65536, 295936, 65536}, 450, 1, 0, false, ANY, 0},
        {2, 2, {65536, 295936, 103936}, 150, 1, 0, false, ANY, 0},
        {2, 2, {65536, 295936, 142336}, 300, 1, 0, false, ANY, 0},
        {2, 2, {65536, 295936, 180736}, 450, 1, 0, false, ANY, 0},
        {10, 2, {65536, 295936, 219136}, 100, 0, 0, false, ANY, 0},
        {10, 2, {65536, 295936, 257536}, 250, 0, 0, false, ANY, 0},
        {0, 2, {65536, 295936, 257536}, 0, 1, 0, false, 0, 0},
        {8, 2, {65536, 295936, 257536}, 0, 1, 50, true, 0, 2},
        {8, 2, {65536, 295936, 257536}, 0, 1, 100, true, 0, 1},
        {12, 2, {65536, 295936, 257536}, 0, 1, 150, true, 0, 1},
        {12, 2, {65536, 295936, 257536}, 0, 1, 200, true, 0, 1},
    }};

    // Replay of the draws in their order within a frame: the reception step (interval, then
    // direction), the 238 row offsets, the two counters, the statistics offsets.
    SeedAsAtFirstFrame(SEED);
    std::int32_t level = 3;
    std::uint32_t interval = 32;
    std::uint32_t stepAcc = 0;
    std::uint32_t black = 0;
    std::uint32_t white = 0;
    std::uint32_t offset = 0;
    for (std::size_t pass = 0; pass < expected.size(); ++pass)
    {
        SCOPED_TRACE(pass);
        const Expected& e = expected[pass];
        const TunerState& t = trace[pass].tuner;
        EXPECT_EQ(t.modeFlags, e.modeFlags);
        EXPECT_EQ(t.band, e.band);
        EXPECT_EQ(t.sweepPos, e.sweepPos);
        EXPECT_EQ(t.blinkAcc, e.blinkAcc);
        EXPECT_EQ(t.bandLabelVisible, e.visible);
        EXPECT_EQ(t.statsAcc, e.statsAcc);
        EXPECT_EQ(t.statsOffsetDrawn, e.statsOffsetDrawn);

        if ((e.modeFlags & MODE_AUTO_SEARCH) != 0)
        {
            stepAcc += 150;
            if (stepAcc >= interval)
            {
                stepAcc -= interval;
                interval = 20 + NextRandom() % 50;
                const std::uint32_t direction = NextRandom() & 3u;
                if (direction == 3 && level > 0)
                    --level;
                else if (direction != 3 && level < 3)
                    ++level;
            }
        }
        else
        {
            stepAcc = 0; // zeroed by the F3 that ended the search, and standing still since
        }
        SkipDraws(ROW_DRAWS);
        black += 7 + NextRandom() % 3;
        white += 7 + NextRandom() % 3;
        for (int draw = 0; draw < e.statsDraws; ++draw)
            offset = NextRandom() % 801;

        if (e.receptionStepAcc != ANY)
        {
            EXPECT_EQ(t.receptionStepAcc, e.receptionStepAcc);
        }
        EXPECT_EQ(t.receptionStepAcc, stepAcc);
        EXPECT_EQ(t.receptionStepInterval, interval);
        EXPECT_EQ(t.receptionLevel, level);
        EXPECT_EQ(t.blackBodyCount, black);
        EXPECT_EQ(t.whiteBodyCount, white);
        EXPECT_EQ(t.statsOffset, offset);
        EXPECT_EQ(trace[pass].generator.index, g_randomIndex) << "a draw too many or too few";
    }
}

} // namespace
