// The recorder's virtual clock: how many milliseconds after the first reading each pass of the
// main loop reads, for the three ways of giving it (a frame rate, a fixed step, a list of steps).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

enum class ClockMode
{
    FRAME_RATE,
    FIXED_STEP,
    STEP_LIST,
};

struct ClockSchedule
{
    ClockMode mode = ClockMode::FRAME_RATE;
    // The frame rate as a reduced fraction: rateNum / rateDen frames a second.
    std::uint64_t rateNum = 60;
    std::uint64_t rateDen = 1;
    std::uint32_t stepMs = 0;
    // Steps before passes 1, 2, ...; the last one repeats. prefix[i] is the sum of the first i.
    std::vector<std::uint32_t> steps;
    std::vector<std::uint64_t> prefix;
};

// The most passes a run can have: the backend counts them in 32 bits.
constexpr std::uint64_t MAX_PASSES = 0xFFFFFFFFull;

// Builds the schedules. `thousandths` is the frame rate times 1000 (at least 1); `steps` must
// not be empty.
ClockSchedule FrameRateSchedule(std::uint64_t thousandths);
ClockSchedule FixedStepSchedule(std::uint32_t stepMs);
ClockSchedule StepListSchedule(const std::vector<std::uint32_t>& steps);

// Milliseconds from the reading of pass 0 to the reading of pass `pass`, counted without the
// 32-bit wrap (saturating at the top of 64 bits). Pass 0 reads the start value, so this is 0.
std::uint64_t ElapsedAtPass(const ClockSchedule& schedule, std::uint64_t pass);

// What the clock moves between pass - 1 and pass, for pass >= 1.
std::uint32_t StepBeforePass(const ClockSchedule& schedule, std::uint64_t pass);

// The first pass, at most MAX_PASSES, whose reading lies at least `ms` after the start; none
// when even that pass lies earlier.
std::optional<std::uint64_t> FirstPassAtLeast(const ClockSchedule& schedule, std::uint64_t ms);

// The video frame rate for a Y4M header, as a reduced fraction: the frame rate itself; 1000 / D
// for a fixed step D; for a step list the rate of its first step. A step of 0 gives 60.
void VideoFrameRate(const ClockSchedule& schedule, std::uint64_t& num, std::uint64_t& den);
