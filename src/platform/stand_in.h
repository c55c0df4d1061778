// The stand-in's shared state and what the backends and the tests may see of it beyond the
// Windows and DirectDraw names themselves: the pass, the fault switches, the trace, the one
// window and its message queue, and the reset between runs. stand_in.cpp owns all of it.
#pragma once

#include "windows_ui.h"

#include <array>
#include <functional>
#include <string>

// A pass is one turn of the program's main loop: render a frame, flip it, handle at most one
// message. It begins at the first stand-in call of the turn that reads the clock or touches a
// surface (timeGetTime, Lock, BltFast, Blt, Flip), before that call does anything, and ends
// when Flip has handed the frame to the backend. Start-up's own surface calls begin pass 0,
// which then ends with the first flip. At each beginning the stand-in calls BackendBeginPass,
// where the headless backend moves its virtual clock, posts the pass's scripted keys and sets
// its fault switches; the SDL backend does nothing there.

// Called by direct_draw.cpp and windows_ui.cpp only.
void StandInBeginPassIfPending(); // runs BackendBeginPass once if no pass is running
void StandInEndPass();            // the next call of the kind above begins a new pass

// What the stand-in reports to g_standInTrace, for tests that check the order of start-up and
// shutdown.
enum class StandInEvent
{
    CREATE_DEVICE,
    SET_DISPLAY_MODE,
    CREATE_SURFACE,
    RELEASE_BACK_BUFFER, // the back buffer's last reference went; the chain still holds it
    RELEASE_PRIMARY,     // the primary surface is freed, and its back buffer with it
    RELEASE_SURFACE,     // any other surface is freed
    RESTORE_DISPLAY_MODE,
    RELEASE_DEVICE,
    RELEASE_DEVICE_WITH_LIVE_SURFACES,
    MESSAGE_BOX,
};
extern std::function<void(StandInEvent event)> g_standInTrace;
void StandInTrace(StandInEvent event); // calls g_standInTrace when it is set

// The window made by CreateWindowExA while it lives, or null; backends post their key messages
// to it.
HWND StandInMainWindow();

// For the headless backend and the tests.

struct StandInFaults
{
    // Every lock of a system-memory surface (the work surface) is refused.
    bool refuseSystemMemoryLocks = false;
    // Surfaces made from now on get this many unused words at the end of every row.
    int extraPitchPixels = 0;
    // Set-up steps that fail, for the program's start-up failure handling: CreateWindowExA
    // gives no window; DirectDrawCreateEx, SetCooperativeLevel, SetDisplayMode, the primary
    // surface, GetAttachedSurface of its back buffer, or a system-memory surface fail; or the
    // 16-bit display format is reported as 5-5-5.
    bool refuseWindow = false;
    bool refuseDevice = false;
    bool refuseCooperativeLevel = false;
    bool refuseDisplayMode = false;
    bool refusePrimarySurface = false;
    bool refuseBackBuffer = false;
    bool refuseSystemMemorySurfaces = false;
    bool reportRgb555 = false;
};
extern StandInFaults g_standInFaults;

// Number of messages waiting in the queue.
int StandInQueuedMessages();

// Forgets the queue, the window, the registered class and the pass, and clears the fault
// switches, so that a test can run the program's entry again in the same process.
void StandInReset();

// The window-system state behind windows_ui.cpp, kept here so that the reset and the backends'
// view of it need nothing from that file. The program registers one class and makes one
// window, so there is room for one of each.
struct HWND__
{
    WNDPROC procedure = nullptr;
    std::string title;
    bool alive = false;
};

// A fixed ring, so that posting a key in the main loop never allocates.
constexpr int STAND_IN_QUEUE_CAPACITY = 4096;

struct StandInUi
{
    std::string className; // the registered class; empty: none
    WNDPROC classProcedure = nullptr;
    HWND__ window; // the one window; its record is the HWND
    std::array<MSG, STAND_IN_QUEUE_CAPACITY> queue{};
    int queueHead = 0;
    int queueCount = 0;
    int cursorCount = 0; // ShowCursor's display count
};
extern StandInUi g_standInUi;
