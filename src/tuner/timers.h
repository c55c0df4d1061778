// The frame clock and the operations that spend its milliseconds: the reception walk, the body
// counters, the sweep, the statistics refresh and the band label's blink. RenderFrame and the
// overlay call each at its fixed point in the frame.
#pragma once

#include <cstdint>

struct FrameClock
{
    std::uint32_t lastFrameTime = 0;
    std::uint32_t frameDelta = 0;
    bool clockStarted = false;

    bool operator==(const FrameClock&) const = default;
};

extern FrameClock g_clock;

constexpr std::uint32_t STATS_REFRESH_MS = 100;
constexpr std::uint32_t BLINK_PERIOD_MS = 500;
constexpr std::uint32_t STATS_OFFSET_RANGE = 801;
constexpr std::uint32_t SWEEP_MAX_PIXELS = 240;

// First step of every frame. The first frame reads the clock twice, so its delta is the time
// between two consecutive readings: start-up never enters a delta.
void UpdateFrameClock();

// While auto search is on, after the lock and before the static is composed: at most one
// step of the reception level per frame, up three times in four, down once in four.
void StepReceptionLevel();

// Every frame that gets past the lock, in every mode: each counter grows by 7, 8 or 9.
void GrowBodyCounters();

// While auto search is on, right before the sweep bar is drawn: moves the current band's bar
// and restarts it once its length passes 240 pixels.
void AdvanceSweep();

// Only in frames that draw the statistics panel, right before it: the first display of the
// run draws an offset at once; then one new offset per 100 ms of panel time.
void RefreshStatisticsOffset();

// While auto search is on, after the sweep bar and before the band label: inverts the label
// every 500 ms.
void UpdateBandLabelBlink();
