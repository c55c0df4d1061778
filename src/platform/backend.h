// The seam between the stand-in Windows and DirectDraw layer and a real or virtual machine.
// Exactly one backend is linked into each executable: platform_sdl for the program on a
// desktop, platform_web for it in a web page, platform_headless for tests, benchmarks and the
// recorder. Everything that is not
// deterministic (clocks, keys, the screen) passes through these calls.
#pragma once

#include <cstdint>
#include <string>

// The size of every frame a backend presents: the program's 320 x 240 display mode.
constexpr int FRAME_WIDTH = 320;
constexpr int FRAME_HEIGHT = 240;

// Opens the display and its window, not yet shown. Called once by the executable's start-up
// before the program's entry; on failure it fills `error` with the reason and returns false.
bool BackendOpen(std::string& error);

// Closes what BackendOpen opened. Called once after the program's entry returns.
void BackendClose();

// The desktop's size in pixels, for GetSystemMetrics.
void BackendDesktopSize(int& width, int& height);

// Shows the window with its title (ShowWindow), and hides or shows the mouse cursor.
void BackendShowWindow(const char* title);
void BackendShowCursor(bool visible);

// Shows one frame of 16-bit 5-6-5 words (the primary surface after a flip) and waits as a flip
// does, for the display's next refresh.
void BackendPresent(const std::uint16_t* pixels, int pitchPixels, int width, int height);

// Turns pending native events into window messages (PostMessageA). Called by PeekMessageA.
void BackendPumpEvents();

// The millisecond clock behind timeGetTime and the calendar seconds behind CalendarTime.
std::uint32_t BackendMilliseconds();
std::int64_t BackendCalendarSeconds();

// Shows a modal message box with one OK button and returns when it is closed; the headless
// backend logs the box with its pass instead. Writes nothing on stderr: the stand-in's
// MessageBoxA is the one writer of a box's line there.
void BackendMessageBox(const char* text, const char* caption);

// Asked by the stand-in's MessageBoxA before each box: true when the backend keeps the box in a
// log for its caller in place of the line on stderr. Only the headless backend does, for the
// boxes of its main loop (a run of refused locks shows one a frame, and the recorder and the
// fuzz runs read them from the log); a start-up failure's box is on stderr on every backend.
bool BackendLogsMessageBox();

// The calls of the main loop's passes (stand_in.h says what a pass is). Only the headless
// backend does anything in them; the SDL backend's are empty.

// Called by the stand-in once at the start of every pass, before the frame reads the clock or
// touches a surface.
void BackendBeginPass();

// True when the backend wants the main loop to end now: PeekMessageA then hands out a quit
// message with code 0 unless a quit message is already next in the queue.
bool BackendRunOver();
