// The frame clock and the timer operations, each driven with chosen deltas and a seeded
// generator whose draws the tests replay: the blink, the statistics refresh, the reception
// walk, the sweep and the body counters.
#include "support/program_fixture.h"

#include "noise/random.h"
#include "platform/multimedia_timer.h"
#include "tuner/timers.h"
#include "tuner/tuner.h"

#include <array>
#include <cstdint>
#include <vector>

namespace
{

using Timers = ProgramTest;

constexpr std::uint32_t SEED = 20240611;

// The first `count` numbers of the generator seeded with `seed`; the generator is left seeded
// with `seed` again, so that the code under test draws the same numbers.
std::vector<std::uint32_t> DrawsOfSeed(std::uint32_t seed, int count)
{
    SeedRandom(seed);
    std::vector<std::uint32_t> draws(static_cast<std::size_t>(count));
    for (std::uint32_t& draw : draws)
        draw = NextRandom();
    SeedRandom(seed);
    return draws;
}

// A seed whose first draw is anything and whose second, masked with 3, does or does not give
// 3: the direction of a reception step.
std::uint32_t SeedWithDirection(bool down)
{
    for (std::uint32_t seed = 1;; ++seed)
    {
        SeedRandom(seed);
        NextRandom();
        if (((NextRandom() & 3u) == 3u) == down)
            return seed;
    }
}

void RunFrame(std::uint32_t delta, void (*operation)())
{
    g_clock.frameDelta = delta;
    operation();
}

TEST_F(Timers, BlinkPaysOffOnePeriodPerFrame)
{
    g_tuner.modeFlags = MODE_AUTO_SEARCH;
    struct Frame
    {
        std::uint32_t delta;
        std::uint32_t blinkAcc;
        bool inverted;
    };
    // 1,600 ms hold three periods: the surplus pays off in the next two frames, one at a time.
    const Frame frames[] = {{1600, 1100, true}, {16, 616, true}, {16, 132, true},
                            {16, 148, false},   {352, 0, true},  {499, 499, false},
                            {1, 0, true}};
    std::uint8_t visible = g_tuner.bandLabelVisible;
    for (const Frame& f : frames)
    {
        RunFrame(f.delta, UpdateBandLabelBlink);
        EXPECT_EQ(g_tuner.blinkAcc, f.blinkAcc) << "delta " << f.delta;
        if (f.inverted)
            visible = visible ? 0 : 1;
        EXPECT_EQ(g_tuner.bandLabelVisible, visible) << "delta " << f.delta;
    }
}

TEST_F(Timers, StatisticsRefreshAtMostOncePerFrame)
{
    const std::vector<std::uint32_t> draws = DrawsOfSeed(SEED, 3);
    g_tuner.statsOffsetDrawn = true;
    g_tuner.statsOffset = 444;

    RunFrame(250, RefreshStatisticsOffset);
    EXPECT_EQ(g_tuner.statsAcc, 150u);
    EXPECT_EQ(g_tuner.statsOffset, draws[0] % 801);

    RunFrame(16, RefreshStatisticsOffset);
    EXPECT_EQ(g_tuner.statsAcc, 66u);
    EXPECT_EQ(g_tuner.statsOffset, draws[1] % 801);

    RunFrame(33, RefreshStatisticsOffset);
    EXPECT_EQ(g_tuner.statsAcc, 99u);
    EXPECT_EQ(g_tuner.statsOffset, draws[1] % 801);
    // One draw per refresh and none in between.
    EXPECT_EQ(NextRandom(), draws[2]);
}

// On the first display an offset is drawn at once, and a second one in the same frame when the
// frame's delta alone completes a period.
TEST_F(Timers, FirstStatisticsDisplayDrawsAtOnce)
{
    struct Case
    {
        std::uint32_t delta;
        int drawsTaken;
        std::uint32_t statsAcc;
    };
    const Case cases[] = {{0, 1, 0}, {16, 1, 16}, {99, 1, 99}, {100, 2, 0}, {250, 2, 150}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delta);
        g_tuner = TunerState{};
        const std::vector<std::uint32_t> draws = DrawsOfSeed(SEED, 3);
        RunFrame(c.delta, RefreshStatisticsOffset);
        EXPECT_TRUE(g_tuner.statsOffsetDrawn);
        EXPECT_EQ(g_tuner.statsAcc, c.statsAcc);
        EXPECT_EQ(g_tuner.statsOffset, draws[static_cast<std::size_t>(c.drawsTaken - 1)] % 801);
        EXPECT_EQ(NextRandom(), draws[static_cast<std::size_t>(c.drawsTaken)]);

        // The switch is one-way: the next display starts from the last offset.
        const std::uint32_t shown = g_tuner.statsOffset;
        g_tuner.statsAcc = 0;
        SeedRandom(SEED);
        RunFrame(10, RefreshStatisticsOffset);
        EXPECT_EQ(g_tuner.statsOffset, shown);
        EXPECT_EQ(NextRandom(), draws[0]);
    }
}

TEST_F(Timers, StatisticsOffsetStaysInRange)
{
    g_tuner.statsOffsetDrawn = true;
    SeedRandom(SEED);
    for (int frame = 0; frame < 5000; ++frame)
    {
        RunFrame(100, RefreshStatisticsOffset);
        ASSERT_LE(g_tuner.statsOffset, 800u);
    }
}

// A step draws the next interval first and the direction second, uses up the interval that ran
// out, and still does both when the level cannot move.
TEST_F(Timers, ReceptionStepDrawsIntervalThenDirection)
{
    struct Case
    {
        std::int32_t level;
        bool down;
        std::int32_t levelAfter;
    };
    const Case cases[] = {{3, false, 3}, {0, true, 0},  {3, true, 2},
                          {0, false, 1}, {2, false, 3}, {1, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.down ? " down" : " up"));
        g_tuner = TunerState{};
        g_tuner.modeFlags = MODE_AUTO_SEARCH;
        g_tuner.receptionLevel = c.level;
        g_tuner.receptionStepAcc = 10;
        g_tuner.receptionStepInterval = 41;
        const std::vector<std::uint32_t> draws = DrawsOfSeed(SeedWithDirection(c.down), 3);
        RunFrame(40, StepReceptionLevel);
        EXPECT_EQ(g_tuner.receptionStepAcc, 9u);
        EXPECT_EQ(g_tuner.receptionStepInterval, 20 + draws[0] % 50);
        EXPECT_EQ(g_tuner.receptionLevel, c.levelAfter);
        EXPECT_EQ(NextRandom(), draws[2]);
    }
}

TEST_F(Timers, ReceptionWaitsForTheFirstInterval)
{
    g_tuner.modeFlags = MODE_AUTO_SEARCH;
    const std::vector<std::uint32_t> draws = DrawsOfSeed(SEED, 1);
    RunFrame(31, StepReceptionLevel);
    EXPECT_EQ(g_tuner.receptionStepAcc, 31u);
    EXPECT_EQ(g_tuner.receptionStepInterval, 32u);
    EXPECT_EQ(g_tuner.receptionLevel, 3);
    EXPECT_EQ(NextRandom(), draws[0]);

    SeedRandom(SEED);
    RunFrame(1, StepReceptionLevel);
    EXPECT_EQ(g_tuner.receptionStepAcc, 0u);
    EXPECT_EQ(g_tuner.receptionStepInterval, 20 + draws[0] % 50);
}

// A long frame is paid off one interval per frame: each following frame, even with no time
// passing, takes one step and two draws until the surplus is below the interval.
TEST_F(Timers, ReceptionSurplusStepsOncePerFrame)
{
    g_tuner.modeFlags = MODE_AUTO_SEARCH;
    const std::vector<std::uint32_t> draws = DrawsOfSeed(SEED, 40);
    std::uint32_t acc = 300 - 32;
    std::size_t used = 0;
    RunFrame(300, StepReceptionLevel);
    EXPECT_EQ(g_tuner.receptionStepAcc, acc);
    used += 2;
    int frames = 1;
    for (;;)
    {
        const std::uint32_t interval = 20 + draws[used - 2] % 50;
        ASSERT_EQ(g_tuner.receptionStepInterval, interval);
        RunFrame(0, StepReceptionLevel);
        ++frames;
        if (acc < interval)
        {
            EXPECT_EQ(g_tuner.receptionStepAcc, acc);
            break;
        }
        acc -= interval;
        used += 2;
        EXPECT_EQ(g_tuner.receptionStepAcc, acc);
    }
    EXPECT_GE(frames, 4); // 268 ms hold at least three intervals of at most 69 ms
    EXPECT_EQ(NextRandom(), draws[used]);
}

TEST_F(Timers, ReceptionLevelStaysInRange)
{
    g_tuner.modeFlags = MODE_AUTO_SEARCH;
    SeedRandom(SEED);
    bool reached[4] = {};
    for (int frame = 0; frame < 20000; ++frame)
    {
        RunFrame(70, StepReceptionLevel);
        ASSERT_GE(g_tuner.receptionLevel, 0);
        ASSERT_LE(g_tuner.receptionLevel, 3);
        ASSERT_GE(g_tuner.receptionStepInterval, 20u);
        ASSERT_LE(g_tuner.receptionStepInterval, 69u);
        reached[g_tuner.receptionLevel] = true;
    }
    EXPECT_TRUE(reached[0] && reached[1] && reached[2] && reached[3]);
}

constexpr std::array<std::uint32_t, 3> RESTART = {0x10000u, 1u, 1u};

// A bar that passes 240 pixels restarts in the same frame: 1 pixel on VHF-LOW, empty on the
// other two bands; the other bands' positions stand still.
TEST_F(Timers, SweepRestartsPerBand)
{
    for (std::int32_t band = BAND_VHF_LOW; band <= BAND_UHF; ++band)
    {
        SCOPED_TRACE(band);
        g_tuner = TunerState{};
        g_tuner.modeFlags = MODE_AUTO_SEARCH;
        g_tuner.band = band;
        const auto b = static_cast<std::size_t>(band);
        g_tuner.sweepPos[b] = (240u << 16) | 0xFFFFu;
        RunFrame(0, AdvanceSweep);
        EXPECT_EQ(g_tuner.sweepPos[b] >> 16, 240u) << "240 and a fraction is not past 240";
        RunFrame(1, AdvanceSweep);
        EXPECT_EQ(g_tuner.sweepPos[b], RESTART[b]);
        EXPECT_EQ(RESTART[b] >> 16, band == BAND_VHF_LOW ? 1u : 0u);
        for (std::size_t other = 0; other < 3; ++other)
        {
            if (other != b)
            {
                EXPECT_EQ(g_tuner.sweepPos[other], 0x10000u);
            }
        }
    }
}

// Counted from a restart, with 1 ms frames: the fraction first carries into the integer part
// after 64 / 128 / 256 ms, and the bar passes 240 (and restarts) after 15,360 / 30,848 /
// 61,696 ms. VHF-LOW: (241 - 1) x 65536 / 1024; the others: (241 x 65536 - 1) / 512 or / 256,
// rounded up.
TEST_F(Timers, SweepTimesFromARestart)
{
    struct Case
    {
        std::int32_t band;
        std::uint32_t firstCarryMs;
        std::uint32_t restartMs;
    };
    const Case cases[] = {
        {BAND_VHF_LOW, 64, 15360}, {BAND_VHF_HIGH, 128, 30848}, {BAND_UHF, 256, 61696}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.band);
        const auto b = static_cast<std::size_t>(c.band);
        const std::uint32_t startLength = RESTART[b] >> 16;
        g_tuner = TunerState{};
        g_tuner.band = c.band;
        g_tuner.sweepPos[b] = RESTART[b];
        std::uint32_t firstCarry = 0;
        std::uint32_t restart = 0;
        for (std::uint32_t ms = 1; ms <= 70000 && restart == 0; ++ms)
        {
            const std::uint32_t before = g_tuner.sweepPos[b];
            RunFrame(1, AdvanceSweep);
            const std::uint32_t length = g_tuner.sweepPos[b] >> 16;
            if (firstCarry == 0 && length > startLength)
                firstCarry = ms;
            if (g_tuner.sweepPos[b] < before)
            {
                restart = ms;
                EXPECT_EQ(g_tuner.sweepPos[b], RESTART[b]);
                EXPECT_EQ(before >> 16, 240u) << "the last bar before the restart is full";
            }
            ASSERT_LE(length, 240u);
        }
        EXPECT_EQ(firstCarry, c.firstCarryMs);
        EXPECT_EQ(restart, c.restartMs);

        // The same in one frame: one millisecond short reaches 240, the full time restarts.
        g_tuner.sweepPos[b] = RESTART[b];
        RunFrame(c.restartMs - 1, AdvanceSweep);
        EXPECT_EQ(g_tuner.sweepPos[b] >> 16, 240u);
        RunFrame(1, AdvanceSweep);
        EXPECT_EQ(g_tuner.sweepPos[b], RESTART[b]);
    }
}

TEST_F(Timers, FirstFrameDeltaIsZero)
{
    g_clock.lastFrameTime = 123456; // whatever it held before the first frame is not used
    UpdateFrameClock();
    EXPECT_TRUE(g_clock.clockStarted);
    EXPECT_EQ(g_clock.frameDelta, 0u);
    EXPECT_EQ(g_clock.lastFrameTime, timeGetTime());
}

TEST_F(Timers, ClockWrapGivesTheTrueShortDelta)
{
    const std::uint32_t reading = timeGetTime();
    g_clock.clockStarted = true;
    g_clock.lastFrameTime = reading - 10u; // ten milliseconds before; the reading outside a run
    ASSERT_LT(reading, 10u);               // is 0, so this is a wrap of the 32-bit count
    UpdateFrameClock();
    EXPECT_EQ(g_clock.frameDelta, 10u);
    EXPECT_EQ(g_clock.lastFrameTime, reading);
}

// Black is drawn first, white second, each 7 + rand % 3, modulo 2^32.
TEST_F(Timers, BodyCountersGrowAndWrap)
{
    g_tuner.blackBodyCount = 0xFFFF'FFFAu;
    g_tuner.whiteBodyCount = 0xFFFF'FFFFu;
    const std::vector<std::uint32_t> draws = DrawsOfSeed(SEED, 2);
    GrowBodyCounters();
    EXPECT_EQ(g_tuner.blackBodyCount, 0xFFFF'FFFAu + 7 + draws[0] % 3);
    EXPECT_EQ(g_tuner.whiteBodyCount, 6 + draws[1] % 3);
    EXPECT_LT(g_tuner.blackBodyCount, 4u); // wrapped

    bool seen[3] = {};
    for (int frame = 0; frame < 300; ++frame)
    {
        const std::uint32_t black = g_tuner.blackBodyCount;
        const std::uint32_t white = g_tuner.whiteBodyCount;
        GrowBodyCounters();
        const std::uint32_t blackStep = g_tuner.blackBodyCount - black;
        ASSERT_GE(blackStep, 7u);
        ASSERT_LE(blackStep, 9u);
        ASSERT_GE(g_tuner.whiteBodyCount - white, 7u);
        ASSERT_LE(g_tuner.whiteBodyCount - white, 9u);
        seen[blackStep - 7] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

} // namespace
