// The recorder's virtual clock schedules and the searches over them.
#include "clock_schedule.h"

#include <numeric>

namespace
{

// The limit is tested by subtraction, which cannot wrap, so an overflowing sum is caught before it
// is made.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// Dividing the limit by b finds an overflow before the product is made; b = 0 is let through
// first, as it would divide by zero.
std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

// Needs a den above 0. A num of 0 becomes 0 / 1, since gcd(0, den) is den.
void Reduce(std::uint64_t& num, std::uint64_t& den)
{
    const std::uint64_t divisor = std::gcd(num, den);
    num /= divisor;
    den /= divisor;
}

} // namespace

// A rate of 29970 thousandths becomes 2997 / 100. Zero must not come in: ElapsedAtPass divides by
// rateNum.
ClockSchedule FrameRateSchedule(std::uint64_t thousandths)
{
    ClockSchedule schedule;
    schedule.mode = ClockMode::FRAME_RATE;
    schedule.rateNum = thousandths;
    schedule.rateDen = 1000;
    Reduce(schedule.rateNum, schedule.rateDen);
    return schedule;
}

ClockSchedule FixedStepSchedule(std::uint32_t stepMs)
{
    ClockSchedule schedule;
    schedule.mode = ClockMode::FIXED_STEP;
    schedule.stepMs = stepMs;
    return schedule;
}

ClockSchedule StepListSchedule(const std::vector<std::uint32_t>& steps)
{
    ClockSchedule schedule;
    schedule.mode = ClockMode::STEP_LIST;
    schedule.steps = steps;
    // The leading 0 makes prefix one longer than steps, so it can be indexed by pass: steps 10,
    // 20, 30 give 0, 10, 30, 60.
    schedule.prefix.assign(1, 0);
    for (std::uint32_t step : steps)
        schedule.prefix.push_back(SaturatingAdd(schedule.prefix.back(), step));
    return schedule;
}

// Each reading is worked out from the pass number, not added up, so rounding does not build up: at
// 60 frames a second passes 1, 2 and 3 read 16, 33 and 50 ms.
std::uint64_t ElapsedAtPass(const ClockSchedule& schedule, std::uint64_t pass)
{
    switch (schedule.mode)
    {
    case ClockMode::FRAME_RATE:
        // floor(pass * 1000 / rate); the rate's denominator is at most 1000, so for every pass
        // a run can have the product stays far below 2^64.
        return SaturatingMultiply(pass, 1000 * schedule.rateDen) / schedule.rateNum;
    case ClockMode::FIXED_STEP:
        return SaturatingMultiply(pass, schedule.stepMs);
    case ClockMode::STEP_LIST:
    {
        const std::uint64_t listed = schedule.steps.size();
        if (pass <= listed)
            return schedule.prefix[pass];
        return SaturatingAdd(schedule.prefix[listed],
                             SaturatingMultiply(pass - listed, schedule.steps.back()));
    }
    }
    return 0;
}

// For a frame rate the step is the difference of two rounded readings, so it varies: 16, 17, 17 ms
// at 60 frames a second.
std::uint32_t StepBeforePass(const ClockSchedule& schedule, std::uint64_t pass)
{
    if (pass == 0)
        return 0;
    switch (schedule.mode)
    {
    case ClockMode::FRAME_RATE:
        return static_cast<std::uint32_t>(ElapsedAtPass(schedule, pass) -
                                          ElapsedAtPass(schedule, pass - 1));
    case ClockMode::FIXED_STEP:
        return schedule.stepMs;
    case ClockMode::STEP_LIST:
        return pass <= schedule.steps.size() ? schedule.steps[pass - 1] : schedule.steps.back();
    }
    return 0;
}

std::optional<std::uint64_t> FirstPassAtLeast(const ClockSchedule& schedule, std::uint64_t ms)
{
    if (ElapsedAtPass(schedule, MAX_PASSES) < ms)
        return std::nullopt;
    // The readings never go down, so the passes that lie early enough form a prefix.
    std::uint64_t low = 0;
    // The test above has shown that MAX_PASSES is late enough, so high is a valid answer from the
    // start and stays one; the loop ends with low on the first such pass. An ms of 0 gives pass 0.
    std::uint64_t high = MAX_PASSES;
    while (low < high)
    {
        const std::uint64_t middle = low + (high - low) / 2;
        if (ElapsedAtPass(schedule, middle) >= ms)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void VideoFrameRate(const ClockSchedule& schedule, std::uint64_t& num, std::uint64_t& den)
{
    std::uint32_t step = 0;
    switch (schedule.mode)
    {
    case ClockMode::FRAME_RATE:
        num = schedule.rateNum;
        den = schedule.rateDen;
        return;
    case ClockMode::FIXED_STEP:
        step = schedule.stepMs;
        break;
    case ClockMode::STEP_LIST:
        step = schedule.steps.front();
        break;
    }
    // A zero step would put 0 in the denominator. Otherwise a step of 40 ms gives 1000 / 40,
    // reduced to 25 / 1.
    if (step == 0)
    {
        num = 60;
        den = 1;
        return;
    }
    num = 1000;
    den = step;
    Reduce(num, den);
}
