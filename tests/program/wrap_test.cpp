// Long whole runs across the wrap of the 32-bit millisecond clock and of the body counters:
// where the count starts must make no difference to anything the program does or shows.
#include "support/program_fixture.h"
#include "support/program_state.h"

#include "tuner/timers.h"
#include "tuner/tuner.h"

#include <cstdint>
#include <vector>

namespace
{

using Wrap = ProgramTest;

constexpr std::uint32_t SEED = 20261222;

// What a frame leaves behind, without the clock's absolute reading.
struct FrameState
{
    std::uint32_t frameDelta;
    TunerState tuner;
    std::uint64_t pixelHash;
};

std::uint64_t HashPixels(const HeadlessFrame& frame)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            hash ^= frame.pixels[static_cast<std::ptrdiff_t>(y) * frame.pitchPixels + x];
            hash *= 1099511628211ull;
        }
    return hash;
}

// Irregular deltas, 0 ms to 1.6 s, so that every accumulator pays off at odd moments.
std::uint32_t IrregularDelta(std::uint32_t pass)
{
    constexpr std::uint32_t DELTAS[] = {16, 17, 0, 1, 33, 250, 16, 1600, 17, 99, 100, 16, 501};
    return DELTAS[pass % (sizeof DELTAS / sizeof DELTAS[0])];
}

std::vector<FrameState> RunFrom(std::uint32_t clockStart, std::uint32_t passes)
{
    HeadlessScript script;
    script.calendarSeconds = SEED;
    script.clockStart = clockStart;
    script.deltaBeforePass = IrregularDelta;
    // Search on two bands, then the statistics and body count panels, then search again.
    script.keys = {{0, VK_F3},   {60, VK_F2},  {140, VK_F3}, {141, VK_F5},
                   {200, VK_F4}, {260, VK_F3}, {330, VK_F2}, {331, VK_F2}};
    script.maxPasses = passes;
    std::vector<FrameState> states;
    script.sink = [&states](const HeadlessFrame& frame) {
        states.push_back({g_clock.frameDelta, g_tuner, HashPixels(frame)});
    };
    RunProgram(script);
    return states;
}

// Sum of the deltas before passes 1 to `pass`.
std::uint64_t ElapsedBefore(std::uint32_t pass)
{
    std::uint64_t total = 0;
    for (std::uint32_t k = 1; k <= pass; ++k)
        total += IrregularDelta(k);
    return total;
}

TEST_F(Wrap, WhereTheClockStartsChangesNoFrame)
{
    constexpr std::uint32_t PASSES = 400;
    const std::vector<FrameState> reference = RunFrom(1000, PASSES);
    ASSERT_EQ(reference.size(), PASSES);

    // Starts that put the wrap right after the first reading, inside the 1.6 s frame of pass 7,
    // exactly at the reading of pass 200 and at the very last frame.
    const std::uint64_t wrapInLongFrame = ElapsedBefore(6) + 800; // pass 7 is a 1.6 s frame
    const std::uint64_t wrapAtEnd = ElapsedBefore(PASSES - 1);
    const std::uint32_t starts[] = {
        0xFFFF'FFFFu,
        static_cast<std::uint32_t>((1ull << 32) - wrapInLongFrame),
        static_cast<std::uint32_t>((1ull << 32) - ElapsedBefore(200)),
        static_cast<std::uint32_t>((1ull << 32) - wrapAtEnd),
    };
    for (std::uint32_t start : starts)
    {
        SCOPED_TRACE(testing::Message() << "clock start " << start);
        const std::vector<FrameState> states = RunFrom(start, PASSES);
        ASSERT_EQ(states.size(), PASSES);
        for (std::uint32_t pass = 0; pass < PASSES; ++pass)
        {
            SCOPED_TRACE(pass);
            EXPECT_EQ(states[pass].frameDelta, pass == 0 ? 0u : IrregularDelta(pass));
            EXPECT_EQ(states[pass].tuner, reference[pass].tuner);
            ASSERT_EQ(states[pass].pixelHash, reference[pass].pixelHash);
        }
    }
}

// The body count panel at x = 187 has room for eight cells: a counter of ten digits shows its
// first eight and no "K"; right after the wrap the small count shows with its "K".
TEST_F(Wrap, BodyCountersWrapOnScreen)
{
    constexpr std::uint32_t SET_AT_PASS = 3;
    constexpr std::uint32_t NEAR_TOP = 0xFFFF'FFFFu - 30; // wraps within five frames
    HeadlessScript script;
    script.calendarSeconds = SEED;
    script.deltaBeforePass = [](std::uint32_t) { return 16u; };
    script.keys = {{0, VK_F4}};
    script.maxPasses = 12;
    struct Seen
    {
        std::uint32_t black;
        int cells; // glyph cells with ink on the "BLACK ANTS:" row from x = 187
    };
    std::vector<Seen> seen;
    script.sink = [&seen](const HeadlessFrame& frame) {
        int cells = 0;
        for (int cell = 0; cell < 9; ++cell)
        {
            bool ink = false;
            for (int y = 40; y < 64; ++y)
                for (int x = 187 + 16 * cell; x < 203 + 16 * cell && x < FRAME_WIDTH; ++x)
                    ink = ink || frame.pixels[y * frame.pitchPixels + x] == 0x07E0;
            cells += ink ? 1 : 0;
        }
        seen.push_back({g_tuner.blackBodyCount, cells});
        // Set after the frame is shown: the next frame grows the counter from here.
        if (frame.pass == SET_AT_PASS)
            g_tuner.blackBodyCount = NEAR_TOP;
    };
    RunProgram(script);
    ASSERT_EQ(seen.size(), 12u);

    bool wrapped = false;
    for (std::uint32_t pass = SET_AT_PASS + 1; pass < seen.size(); ++pass)
    {
        SCOPED_TRACE(pass);
        const std::uint32_t step = seen[pass].black - seen[pass - 1].black;
        if (pass > SET_AT_PASS + 1)
        {
            EXPECT_GE(step, 7u);
            EXPECT_LE(step, 9u);
        }
        if (seen[pass].black < NEAR_TOP)
        {
            wrapped = true;
            EXPECT_LT(seen[pass].black, 60u);
            const int digits = seen[pass].black < 10 ? 1 : 2;
            EXPECT_EQ(seen[pass].cells, digits + 1); // digits and "K"
        }
        else
        {
            EXPECT_EQ(seen[pass].cells, 8); // "42949672", cut at the edge
        }
    }
    EXPECT_TRUE(wrapped);
}

} // namespace
