// The calendar clock the generator is seeded from, in whole seconds since 1970-01-01 UTC.
// On Windows and in the real Linux backend it is the standard library's time(); the
// headless backend gives a fixed value so that a run can be repeated.
#pragma once

#include <ctime>

#if defined(_WIN32) && !defined(TVSTATIC_STAND_IN)
inline std::time_t CalendarTime()
{
    return std::time(nullptr);
}
#else
std::time_t CalendarTime();
#endif
