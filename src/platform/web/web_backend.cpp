// The web backend behind the stand-in: frames drawn into the page's canvas, each present
// suspending the program until the browser's next animation frame, F1 to F5 and Escape taken
// from the window, a clock that stands still while the page is hidden, and message boxes as a
// modal dialog. The page's side of each call lives in page.js (Module.tvstaticPage).
#include "platform/backend.h"
#include "platform/stand_in.h"
#include "rgba.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

// The page's half of each call. EM_ASYNC_JS functions suspend the program until the promise
// they await settles; the browser keeps running meanwhile, key callbacks included. The bodies
// are JavaScript, which clang-format would respace.
// clang-format off
EM_JS(int, PageOpen, (), { return Module.tvstaticPage.open() ? 1 : 0; });
EM_JS(int, PageWidth, (), { return window.innerWidth | 0; });
EM_JS(int, PageHeight, (), { return window.innerHeight | 0; });
EM_JS(void, PageSetTitle, (const char* title), {
    Module.tvstaticPage.setTitle(UTF8ToString(title));
});
EM_JS(void, PageShowCursor, (int visible), { Module.tvstaticPage.showCursor(visible != 0); });
EM_JS(void, PageDraw, (const std::uint32_t* rgba, int width, int height), {
    Module.tvstaticPage.draw(rgba, width, height);
});
EM_ASYNC_JS(void, PageAwaitFrame, (), { await Module.tvstaticPage.nextFrame(); });
EM_JS(int, PageMilliseconds, (), { return Module.tvstaticPage.milliseconds() | 0; });
EM_JS(double, PageCalendarSeconds, (), { return Module.tvstaticPage.calendarSeconds(); });
EM_JS(int, PageInFullscreen, (), { return document.fullscreenElement ? 1 : 0; });
EM_JS(int, PageDialogOpen, (), { return Module.tvstaticPage.dialogOpen() ? 1 : 0; });
EM_ASYNC_JS(void, PageMessageBox, (const char* text, const char* caption), {
    await Module.tvstaticPage.messageBox(UTF8ToString(text), UTF8ToString(caption));
});

#ifdef TVSTATIC_WEB_FAULT_SWITCH
// Test builds only: the page's fail-lock-from=K parameter makes every lock of the work surface
// from pass K on fail, as the headless backend's switch does. -1 when it is absent or not a
// whole number.
EM_JS(double, PageFailLockFromPass, (), {
    const value = new URLSearchParams(location.search).get("fail-lock-from");
    const pass = Number(value);
    return value !== null && Number.isSafeInteger(pass) && pass >= 0 && String(pass) === value
               ? pass
               : -1;
});
#endif
// clang-format on

namespace
{

// Key-downs taken by the callback, posted as messages by the next BackendPumpEvents. A full
// buffer drops further keys, as a full Windows input queue does.
constexpr int KEY_BUFFER_SIZE = 64;

struct WebRun
{
    std::uint32_t keys[KEY_BUFFER_SIZE] = {};
    int keyCount = 0;
    std::uint32_t pass = 0;
    bool begun = false;
    double failLockFromPass = -1;
};

WebRun s_run;

// The frame as the canvas's RGBA bytes, which the page puts into the canvas straight from here.
alignas(16) std::uint32_t s_rgba[FRAME_WIDTH * FRAME_HEIGHT];

// The program reads F1 to F5 and Escape; every other key keeps the browser's own action.
std::uint32_t VirtualKeyFromCode(const char* code)
{
    if (std::strcmp(code, "Escape") == 0)
        return VK_ESCAPE;
    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '5' && code[2] == '\0')
        return VK_F1 + static_cast<std::uint32_t>(code[1] - '1');
    return 0;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*)
{
    // Alt-chords are system keys on Windows and never reach the program; the browser keeps
    // them. F10, like every key the program does not read, keeps its browser action too.
    if (event->altKey)
        return EM_FALSE;
    const std::uint32_t virtualKey = VirtualKeyFromCode(event->code);
    if (virtualKey == 0)
        return EM_FALSE;
    // In full screen the browser takes Escape to leave it; the program ends on the next one.
    if (virtualKey == VK_ESCAPE && PageInFullscreen() != 0)
        return EM_FALSE;
    // While the message box is open its keys belong to the box: Escape closes it, and the
    // program's keys do nothing at all (F5 must not reload the page under it).
    if (PageDialogOpen() != 0)
        return virtualKey == VK_ESCAPE ? EM_FALSE : EM_TRUE;
    if (s_run.keyCount < KEY_BUFFER_SIZE)
        s_run.keys[s_run.keyCount++] = virtualKey;
    // Repeats too, as on the desktop; returning true prevents the browser's action (F1 help,
    // F3 find, F5 reload).
    return EM_TRUE;
}

} // namespace

bool BackendOpen(std::string& error)
{
    s_run = WebRun{};
    if (PageOpen() == 0)
    {
        error = "the page has no <canvas id=\"screen\"> with a 2D context";
        return false;
    }
#ifdef TVSTATIC_WEB_FAULT_SWITCH
    s_run.failLockFromPass = PageFailLockFromPass();
#endif
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKeyDown);
    return true;
}

void BackendClose()
{
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
}

void BackendDesktopSize(int& width, int& height)
{
    width = PageWidth();
    height = PageHeight();
}

void BackendShowWindow(const char* title)
{
    PageSetTitle(title);
}

void BackendShowCursor(bool visible)
{
    PageShowCursor(visible ? 1 : 0);
}

void BackendBeginPass()
{
    if (s_run.begun)
        ++s_run.pass;
    s_run.begun = true;
    if (s_run.failLockFromPass >= 0 && s_run.pass >= s_run.failLockFromPass)
        g_standInFaults.refuseSystemMemoryLocks = true;
}

void BackendPresent(const std::uint16_t* pixels, int pitchPixels, int width, int height)
{
    const int columns = std::min(width, FRAME_WIDTH);
    const int rows = std::min(height, FRAME_HEIGHT);
    ExpandToRgba(pixels, pitchPixels, columns, rows, s_rgba, FRAME_WIDTH);
    PageDraw(s_rgba, FRAME_WIDTH, FRAME_HEIGHT);
    PageAwaitFrame();
}

void BackendPumpEvents()
{
    HWND window = StandInMainWindow();
    for (int i = 0; i < s_run.keyCount && window != nullptr; ++i)
        PostMessageA(window, WM_KEYDOWN, s_run.keys[i], 0);
    s_run.keyCount = 0;
}

bool BackendRunOver()
{
    return false;
}

std::uint32_t BackendMilliseconds()
{
    // timeGetTime is a 32-bit count that wraps; the page hands it over as a signed 32-bit value.
    return static_cast<std::uint32_t>(PageMilliseconds());
}

std::int64_t BackendCalendarSeconds()
{
    return static_cast<std::int64_t>(PageCalendarSeconds());
}

// Every box is on the console too (standard error is the console's warnings), as on the desktop.
bool BackendLogsMessageBox()
{
    return false;
}

void BackendMessageBox(const char* text, const char* caption)
{
    PageMessageBox(text, caption);
}
