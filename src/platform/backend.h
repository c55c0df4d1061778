// The seam between the stand-in Windows and DirectDraw layer and a real or virtual machine.
// Exactly one backend is linked into each executable: platform_sdl for the program on a
// desktop, platform_web for it in a web page, platform_headless for tests, benchmarks and the
// recorder. Everything that is not
// deterministic (clocks, keys, the screen) passes through these calls.
#pragma once

#include <cstdint>
#include <string>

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

// Called by the stand-in once at the start of every pass of the main loop, before the frame
// reads the clock or touches a surface.
void BackendBeginPass();

// Shows one frame of 16-bit 5-6-5 words (the primary surface after a flip) and waits as a flip
// does, for the display's next refresh.
void BackendPresent(const std::uint16_t* pixels, int pitchPixels, int width, int height);

// Turns pending native events into window messages (PostMessageA). Called by PeekMessageA.
void BackendPumpEvents();

// True when the backend wants the main loop to end now: PeekMessageA then hands out a quit
// message with code 0 unless a quit message is already next in the queue.
bool BackendRunOver();

// The millisecond clock behind timeGetTime and the calendar seconds behind CalendarTime.
std::uint32_t BackendMilliseconds();
std::int64_t BackendCalendarSeconds();

// Shows a modal message box with one OK button and returns when it is closed.
void BackendMessageBox(const char* text, const char* caption);
