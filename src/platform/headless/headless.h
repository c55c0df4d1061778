// The headless backend: a virtual millisecond clock, a fixed calendar value, key-downs posted at
// the start of chosen passes, a refused work-surface lock from a chosen pass on, and every
// shown frame handed to a sink. Tests, benchmarks and the recorder run the program on it.
#pragma once

#include "platform/backend.h"
#include "platform/windows_ui.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct HeadlessFrame
{
    std::uint32_t pass; // the pass of the main loop whose flip showed it, from 0
    const std::uint16_t* pixels;
    int pitchPixels;
    int width;
    int height;
};

struct HeadlessKey
{
    std::uint32_t pass; // posted at the start of this pass, before its frame
    std::uint32_t virtualKey;
};

struct HeadlessScript
{
    std::int64_t calendarSeconds = 0;
    std::uint32_t clockStart = 0;
    // Milliseconds the clock moves between pass k - 1 and pass k, asked for k >= 1. Unset:
    // the clock stands still.
    std::function<std::uint32_t(std::uint32_t pass)> deltaBeforePass;
    std::vector<HeadlessKey> keys;
    // From this pass on every lock of the work surface is refused; negative: never.
    std::int64_t failLockFromPass = -1;
    // Unused words at the end of every surface row.
    int extraPitchPixels = 0;
    // The main loop ends after this many passes unless the program quits first; 0: no limit.
    std::uint32_t maxPasses = 0;
    int desktopWidth = FRAME_WIDTH;
    int desktopHeight = FRAME_HEIGHT;
    std::function<void(const HeadlessFrame&)> sink;
};

struct HeadlessMessageBox
{
    std::uint32_t pass; // the pass it was shown in; 0 also for one shown before pass 0 began
    std::string text;   // "caption: text"

    bool operator==(const HeadlessMessageBox&) const = default;
};

struct HeadlessResult
{
    int exitCode = 0;
    std::uint32_t passes = 0;                     // frames shown
    std::vector<HeadlessMessageBox> messageBoxes; // in order
};

using ProgramEntry = int(WINAPI*)(HINSTANCE, HINSTANCE, LPSTR, int);

// Runs the program's entry once on the script: resets the stand-in, opens the backend, calls
// `entry` and closes the backend. The caller resets the program's own globals.
HeadlessResult RunHeadless(const HeadlessScript& script, ProgramEntry entry);

// Asks the running program to end: from now on BackendRunOver() is true, so the next
// PeekMessageA hands it a quit message with code 0 (unless a quit message is already first in
// the queue) and it shuts down as after its last pass. For a sink that must stop the run early,
// such as the recorder after a failed write or a signal; not safe in a signal handler. The
// request is forgotten when RunHeadless returns.
void HeadlessRequestStop();

// The clock's reading, for sinks and tests.
std::uint32_t HeadlessClockReading();
