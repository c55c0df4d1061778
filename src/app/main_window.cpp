// Start-up, the main loop and shutdown, and the main window with its procedure.
#include "app/main_window.h"

#include "app/resources.h"
#include "display/display.h"
#include "noise/frame.h"
#include "noise/noise_tables.h"
#include "noise/random.h"
#include "osd/glyphs.h"
#include "platform/calendar.h"
#include "tuner/tuner.h"

#include <cstdio>

HINSTANCE g_hinstance = nullptr;
HWND g_hwnd = nullptr;

namespace
{

constexpr const char* WINDOW_CLASS_NAME = "Window";
constexpr const char* WINDOW_TITLE = "DirectX ju!";
constexpr const char* STARTUP_FAILED_CAPTION = "tvstatic";

void RegisterMainWindowClass()
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = g_hinstance;
    // The program's own icon where the executable carries it; without it Windows shows its
    // generic one, as it did with IDI_APPLICATION.
    windowClass.hIcon = LoadIconA(g_hinstance, MAKEINTRESOURCEA(APP_ICON));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = WINDOW_CLASS_NAME;
    windowClass.hIconSm = LoadIconA(g_hinstance, MAKEINTRESOURCEA(APP_ICON));
    RegisterClassExA(&windowClass);
}

// Renders, flips and handles at most one message per pass, never waiting for one. The record
// keeps the last message removed, so a pass that finds the queue empty does not end the loop.
MSG RunMainLoop()
{
    MSG msg{};
    for (;;)
    {
        RenderFrame();
        g_primary->Flip(nullptr, DDFLIP_WAIT);
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (msg.message == WM_QUIT)
            return msg;
    }
}

} // namespace

void CreateMainWindow()
{
    RegisterMainWindowClass();
    // The screen size is read before the display mode changes, so the window covers the
    // desktop at its size at start.
    g_hwnd = CreateWindowExA(0, WINDOW_CLASS_NAME, WINDOW_TITLE, WS_POPUP, 0, 0,
                             GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                             nullptr, g_hinstance, nullptr);
    ShowWindow(g_hwnd, SW_SHOWMAXIMIZED);
    UpdateWindow(g_hwnd);
    ShowCursor(FALSE);
}

void ReportStartupFailure(const char* what)
{
    // Where the box writes its own line, a second one here would print the failure twice.
    if constexpr (!MESSAGE_BOX_WRITES_STDERR)
        std::fprintf(stderr, "%s: %s\n", STARTUP_FAILED_CAPTION, what);
    MessageBoxA(g_hwnd, what, STARTUP_FAILED_CAPTION, MB_OK);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN)
    {
        const auto virtualKey = static_cast<std::uint32_t>(wParam);
        HandleKeyCommand(virtualKey);
        if (virtualKey == VK_ESCAPE)
            PostQuitMessage(0);
    }
    else if (message == WM_DESTROY)
    {
        PostQuitMessage(0);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    g_hinstance = instance;
    SeedRandom(static_cast<std::uint32_t>(CalendarTime()));
    CreateMainWindow();
    if (g_hwnd == nullptr)
    {
        ReportStartupFailure("cannot create the window");
        return STARTUP_FAILED_EXIT_CODE;
    }
    if (const char* failure = InitDisplay(); failure != nullptr)
    {
        // What was made is let go first, so that the box shows on the desktop in its own
        // mode. The window is hidden too: once it has been the exclusive mode's window, Wine
        // paints no box over it, owned or not.
        ShutdownDisplay();
        ShowWindow(g_hwnd, SW_HIDE);
        ReportStartupFailure(failure);
        return STARTUP_FAILED_EXIT_CODE;
    }
    BuildGlyphSet();
    BuildNoiseTables();
    const MSG last = RunMainLoop();
    ReleaseGlyphSet();
    ShutdownDisplay();
    return static_cast<int>(last.wParam);
}
