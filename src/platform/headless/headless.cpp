// The headless backend behind the stand-in: virtual clocks, scripted keys, fault injection and
// frame sinks. It never sleeps and never touches a display.
#include "platform/headless/headless.h"

#include "platform/backend.h"
#include "platform/stand_in.h"

namespace
{

// Runs a program's entry once under a script, keeping the run's state in s_run, which RunHeadless
// replaces before and after. BackendBeginPass opens each pass by moving the clock, applying the
// lock fault and posting keys; BackendPresent then counts the frame and hands it to the sink.
// BackendRunOver compares that count with the script's limit.
struct HeadlessRun
{
    const HeadlessScript* script = nullptr;
    std::uint32_t clock = 0;
    std::uint32_t pass = 0;      // the pass now running
    std::uint32_t presented = 0; // frames shown so far
    bool begun = false;          // pass 0 has begun
    bool stopRequested = false;  // HeadlessRequestStop was called
    std::vector<HeadlessMessageBox> messageBoxes;
};

HeadlessRun s_run;
HeadlessScript s_idleScript;

// Outside a run there is no script, so the backend calls fall back to the defaults.
const HeadlessScript& Script()
{
    return s_run.script != nullptr ? *s_run.script : s_idleScript;
}

void PostKeysOfPass(std::uint32_t pass)
{
    HWND window = StandInMainWindow();
    for (const HeadlessKey& key : Script().keys)
        if (key.pass == pass)
            PostMessageA(window, WM_KEYDOWN, key.virtualKey, 0);
}

} // namespace

bool BackendOpen(std::string&)
{
    return true;
}

void BackendClose() {}

void BackendDesktopSize(int& width, int& height)
{
    width = Script().desktopWidth;
    height = Script().desktopHeight;
}

void BackendShowWindow(const char*) {}

void BackendShowCursor(bool) {}

void BackendBeginPass()
{
    const HeadlessScript& script = Script();
    if (s_run.begun)
    {
        // Pass 0 keeps the starting clock. From 1000 with a delta of 16, pass 0 reads 1000 and
        // pass 1 reads 1016.
        ++s_run.pass;
        if (script.deltaBeforePass)
            s_run.clock += script.deltaBeforePass(s_run.pass);
    }
    s_run.begun = true;
    // The sign test is needed because every pass number is at least -1, the default.
    if (script.failLockFromPass >= 0 && s_run.pass >= script.failLockFromPass)
        g_standInFaults.refuseSystemMemoryLocks = true;
    PostKeysOfPass(s_run.pass);
}

void BackendPresent(const std::uint16_t* pixels, int pitchPixels, int width, int height)
{
    ++s_run.presented;
    if (Script().sink)
        Script().sink(HeadlessFrame{s_run.pass, pixels, pitchPixels, width, height});
}

void BackendPumpEvents() {}

bool BackendRunOver()
{
    if (s_run.stopRequested)
        return true;
    const std::uint32_t limit = Script().maxPasses;
    // The limit counts shown frames, so 3 ends the loop after passes 0 to 2 if each shows one.
    return limit != 0 && s_run.presented >= limit;
}

std::uint32_t BackendMilliseconds()
{
    return s_run.clock;
}

std::int64_t BackendCalendarSeconds()
{
    return Script().calendarSeconds;
}

bool BackendLogsMessageBox()
{
    return s_run.begun;
}

void BackendMessageBox(const char* text, const char* caption)
{
    s_run.messageBoxes.push_back({s_run.pass, std::string(caption) + ": " + text});
}

void HeadlessRequestStop()
{
    s_run.stopRequested = true;
}

std::uint32_t HeadlessClockReading()
{
    return s_run.clock;
}

HeadlessResult RunHeadless(const HeadlessScript& script, ProgramEntry entry)
{
    StandInReset();
    s_run = HeadlessRun{};
    // Only the address is kept, so the script must outlive the run; the reset at the end drops it.
    s_run.script = &script;
    s_run.clock = script.clockStart;
    g_standInFaults.extraPitchPixels = script.extraPitchPixels;

    std::string error;
    BackendOpen(error);
    char commandLine[] = "";
    HeadlessResult result;
    result.exitCode = entry(nullptr, nullptr, commandLine, SW_SHOWDEFAULT);
    BackendClose();

    // Results are taken before s_run is replaced, which would discard them.
    result.passes = s_run.presented;
    result.messageBoxes = std::move(s_run.messageBoxes);
    s_run = HeadlessRun{};
    StandInReset();
    return result;
}
