// The stand-in's shared state: the pass, the fault switches, the trace, the window-system
// record, the reset, and the two clocks, which read the backend's.
#include "stand_in.h"

#include "backend.h"
#include "calendar.h"
#include "multimedia_timer.h"

StandInFaults g_standInFaults;
std::function<void(StandInEvent event)> g_standInTrace;
StandInUi g_standInUi;

namespace
{

bool s_passBegun = false;

} // namespace

void StandInBeginPassIfPending()
{
    if (s_passBegun)
        return;
    s_passBegun = true;
    BackendBeginPass();
}

void StandInEndPass()
{
    s_passBegun = false;
}

void StandInTrace(StandInEvent event)
{
    if (g_standInTrace)
        g_standInTrace(event);
}

HWND StandInMainWindow()
{
    return g_standInUi.window.alive ? &g_standInUi.window : nullptr;
}

int StandInQueuedMessages()
{
    return g_standInUi.queueCount;
}

void StandInReset()
{
    // Field by field: the queue's slots need no clearing, and a whole new record would be a
    // temporary of the queue's size.
    g_standInUi.className.clear();
    g_standInUi.classProcedure = nullptr;
    g_standInUi.window = HWND__{};
    g_standInUi.queueHead = 0;
    g_standInUi.queueCount = 0;
    g_standInUi.cursorCount = 0;
    s_passBegun = false;
    g_standInFaults = StandInFaults{};
}

DWORD WINAPI timeGetTime()
{
    StandInBeginPassIfPending();
    return BackendMilliseconds();
}

std::time_t CalendarTime()
{
    return static_cast<std::time_t>(BackendCalendarSeconds());
}
