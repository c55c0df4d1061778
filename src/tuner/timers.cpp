// The frame clock and the tuner's periodic actions. Every reading, delta, accumulator, counter
// and sweep position is unsigned 32-bit arithmetic, modulo 2^32; an accumulator pays off at
// most one period per frame and keeps the surplus for the frames that follow.
#include "tuner/timers.h"

#include "noise/random.h"
#include "platform/multimedia_timer.h"
#include "tuner/tuner.h"

FrameClock g_clock;

namespace
{

// Sweep speeds in 1/65536 pixel per millisecond, and the positions a bar restarts from.
constexpr std::uint32_t SWEEP_SPEED[BAND_COUNT] = {1024, 512, 256};
constexpr std::uint32_t SWEEP_RESTART[BAND_COUNT] = {0x10000u, 1u, 1u};

// Adds the frame's delta and pays off one period if it has run out.
bool AccumulateAndPay(std::uint32_t& accumulator, std::uint32_t period)
{
    accumulator += g_clock.frameDelta;
    if (accumulator < period)
        return false;
    accumulator -= period;
    return true;
}

std::uint32_t BodyCountStep()
{
    return 7 + NextRandom() % 3;
}

} // namespace

void UpdateFrameClock()
{
    if (!g_clock.clockStarted)
    {
        g_clock.clockStarted = true;
        g_clock.lastFrameTime = timeGetTime();
    }
    const std::uint32_t reading = timeGetTime();
    g_clock.frameDelta = reading - g_clock.lastFrameTime;
    g_clock.lastFrameTime = reading;
}

void StepReceptionLevel()
{
    if (!AccumulateAndPay(g_tuner.receptionStepAcc, g_tuner.receptionStepInterval))
        return;
    // The next interval is drawn before the direction; a step out of range still uses both.
    g_tuner.receptionStepInterval = 20 + NextRandom() % 50;
    const std::uint32_t direction = NextRandom() & 3u;
    if (direction == 3)
    {
        if (g_tuner.receptionLevel > 0)
            --g_tuner.receptionLevel;
    }
    else if (g_tuner.receptionLevel < RECEPTION_LEVEL_MAX)
    {
        ++g_tuner.receptionLevel;
    }
}

void GrowBodyCounters()
{
    g_tuner.blackBodyCount += BodyCountStep();
    g_tuner.whiteBodyCount += BodyCountStep();
}

void AdvanceSweep()
{
    const auto band = static_cast<std::size_t>(g_tuner.band);
    std::uint32_t& position = g_tuner.sweepPos[band];
    position += g_clock.frameDelta * SWEEP_SPEED[band];
    if ((position >> 16) > SWEEP_MAX_PIXELS)
        position = SWEEP_RESTART[band];
}

void RefreshStatisticsOffset()
{
    if (!g_tuner.statsOffsetDrawn)
    {
        g_tuner.statsOffsetDrawn = true;
        g_tuner.statsOffset = NextRandom() % STATS_OFFSET_RANGE;
    }
    if (AccumulateAndPay(g_tuner.statsAcc, STATS_REFRESH_MS))
        g_tuner.statsOffset = NextRandom() % STATS_OFFSET_RANGE;
}

void UpdateBandLabelBlink()
{
    if (AccumulateAndPay(g_tuner.blinkAcc, BLINK_PERIOD_MS))
        g_tuner.bandLabelVisible = g_tuner.bandLabelVisible ? 0 : 1;
}
