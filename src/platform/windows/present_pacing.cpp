// The pacing clock: QueryPerformanceCounter in microseconds, wrapped to 32 bits as the present
// core expects.
#include "present_pacing.h"

#include "platform/present_core.h"

#include <windows.h>

#include <cstdint>

namespace
{

constexpr std::uint64_t MICROSECONDS_PER_SECOND = 1'000'000;
constexpr std::uint32_t MICROSECONDS_PER_MILLISECOND = 1000;

std::uint64_t s_ticksPerSecond = 0;
std::uint32_t s_period = 0;
std::uint32_t s_lastPresent = 0;

// Split so that the product stays within 64 bits however long the machine has run.
std::uint32_t MicrosecondsNow()
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const auto ticks = static_cast<std::uint64_t>(now.QuadPart);
    const std::uint64_t microseconds =
        ticks / s_ticksPerSecond * MICROSECONDS_PER_SECOND +
        ticks % s_ticksPerSecond * MICROSECONDS_PER_SECOND / s_ticksPerSecond;
    return static_cast<std::uint32_t>(microseconds);
}

// The display as it is now (in the exclusive mode: the mode's); drivers that give only "their
// default" say 0 or 1.
std::uint32_t RefreshPeriodMicroseconds()
{
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    DWORD hertz = 60;
    if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1)
        hertz = mode.dmDisplayFrequency;
    return static_cast<std::uint32_t>(MICROSECONDS_PER_SECOND / hertz);
}

} // namespace

void PaceAfterPresent()
{
    if (s_period == 0)
    {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        s_ticksPerSecond = static_cast<std::uint64_t>(frequency.QuadPart);
        s_period = RefreshPeriodMicroseconds();
        s_lastPresent = MicrosecondsNow() - s_period;
    }
    const PaceStep step = PacePresent(MicrosecondsNow(), s_lastPresent, s_period);
    if (step.wait > 0)
        Sleep((step.wait + MICROSECONDS_PER_MILLISECOND - 1) / MICROSECONDS_PER_MILLISECOND);
    s_lastPresent = step.lastPresent;
}
