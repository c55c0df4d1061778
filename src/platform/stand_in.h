// What the backends and the tests may see of the stand-in beyond the Windows and DirectDraw
// names themselves: its fault switches, its main window and a reset between runs.
#pragma once

#include "direct_draw.h"
#include "windows_ui.h"

#include <functional>
#include <string>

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

// Called for the stand-in's notable events ("CreateSurface", "ReleaseSurface",
// "RestoreDisplayMode", "ReleaseDevice", "MessageBox", ...), for tests that check their order.
extern std::function<void(const std::string& event)> g_standInTrace;

// The window made by CreateWindowExA, or null; backends post their key messages to it.
HWND StandInMainWindow();

// Number of messages waiting in the queue.
int StandInQueuedMessages();

// Forgets the queue, the window, the registered classes and the pass state, and clears the
// fault switches, so that a test can run the program's entry again in the same process.
void StandInReset();

// Marks the end of a pass; the next frame call begins a new one (BackendBeginPass).
void StandInEndPass();
// Runs BackendBeginPass once if a new pass has not begun yet.
void StandInBeginPassIfPending();
