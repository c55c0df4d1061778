// The picture in a window, on Windows: where it goes, how it is drawn, the pacing of the
// present, and the screen saver's ways of ending.
#include "platform/window_screen.h"

#include "platform/present_core.h"
#include "platform/windows/mode_format_device.h"
#include "platform/windows/picture_drawing.h"
#include "platform/windows/screen_saver_mode.h"

#include <dwmapi.h>

#include <array>
#include <cstdlib>

namespace
{

enum class Role
{
    PROGRAM,
    FULL_SCREEN_SAVER,
    PREVIEW,
};

Role s_role = Role::PROGRAM;
HWND s_previewHost = nullptr;

HWND s_window = nullptr;
WNDPROC s_programProcedure = nullptr;

// One picture per monitor the window covers, in the window's client coordinates.
constexpr int MOST_MONITORS = 16;
std::array<RECT, MOST_MONITORS> s_pictures{};
int s_pictureCount = 0;

// The screen saver ends on a move of the pointer farther than this from where it was first seen.
constexpr LONG POINTER_SLACK = 4;
bool s_pointerSeen = false;
POINT s_pointerStart{};

RECT PictureIn(const RECT& area, LONG originX, LONG originY)
{
    const PictureRect fit = FitPicture(area.right - area.left, area.bottom - area.top);
    const LONG left = area.left - originX + fit.x;
    const LONG top = area.top - originY + fit.y;
    return {left, top, left + fit.width, top + fit.height};
}

BOOL CALLBACK AddMonitorPicture(HMONITOR, HDC, LPRECT monitor, LPARAM virtualScreen)
{
    const RECT& origin = *reinterpret_cast<const RECT*>(virtualScreen);
    if (s_pictureCount < MOST_MONITORS)
        s_pictures[static_cast<std::size_t>(s_pictureCount++)] =
            PictureIn(*monitor, origin.left, origin.top);
    return TRUE;
}

bool CoverWithWindow(HWND window, const RECT& area)
{
    return SetWindowPos(window, HWND_TOPMOST, area.left, area.top, area.right - area.left,
                        area.bottom - area.top, SWP_SHOWWINDOW) != FALSE;
}

// The monitor the window is on, whole; the picture centred on it.
bool PlaceOverMonitor(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return false;
    s_pictures[0] = PictureIn(monitor.rcMonitor, monitor.rcMonitor.left, monitor.rcMonitor.top);
    s_pictureCount = 1;
    return CoverWithWindow(window, monitor.rcMonitor);
}

// Every monitor, each with the picture centred on it: a screen saver covers them all, and the
// picture costs little to draw a few times.
bool PlaceOverEveryMonitor(HWND window)
{
    const RECT virtualScreen = {
        GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
        GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
        GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    s_pictureCount = 0;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitorPicture,
                        reinterpret_cast<LPARAM>(&virtualScreen));
    return s_pictureCount > 0 && CoverWithWindow(window, virtualScreen);
}

// The preview stays as CreatePreviewWindow made it: the host's client area.
bool PlaceInHost(HWND window)
{
    RECT client{};
    if (!GetClientRect(window, &client))
        return false;
    s_pictures[0] = PictureIn(client, 0, 0);
    s_pictureCount = 1;
    return true;
}

bool IsButtonDown(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_XBUTTONDOWN;
}

bool IsKeyDown(UINT message)
{
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

// The first move only tells where the pointer is: Windows sends one as the window appears.
bool PointerMovedAway()
{
    POINT now{};
    if (!GetCursorPos(&now))
        return false;
    if (!s_pointerSeen)
    {
        s_pointerSeen = true;
        s_pointerStart = now;
        return false;
    }
    return std::labs(now.x - s_pointerStart.x) > POINTER_SLACK ||
           std::labs(now.y - s_pointerStart.y) > POINTER_SLACK;
}

void EndScreenSaver()
{
    PostQuitMessage(0);
}

// Ahead of the program's window procedure while running as the full-screen saver: the user's
// input ends it and reaches no key command (F1 to F5 end it like any other key).
LRESULT CALLBACK FullScreenSaverProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsKeyDown(message) || IsButtonDown(message) || message == WM_CLOSE ||
        (message == WM_ACTIVATEAPP && wParam == FALSE) ||
        (message == WM_MOUSEMOVE && PointerMovedAway()))
    {
        EndScreenSaver();
        return 0;
    }
    if (message == WM_MOUSEMOVE)
        return 0;
    if (message == WM_SETCURSOR)
    {
        SetCursor(nullptr);
        return TRUE;
    }
    // Already running: Windows need not start another.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_SCREENSAVE)
        return 0;
    return CallWindowProcA(s_programProcedure, window, message, wParam, lParam);
}

// Ahead of the program's window procedure in the preview: keys and the mouse belong to the
// Control Panel, not to the program's key commands.
LRESULT CALLBACK PreviewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsKeyDown(message) || message == WM_KEYUP || message == WM_SYSKEYUP || message == WM_CHAR)
        return DefWindowProcA(window, message, wParam, lParam);
    return CallWindowProcA(s_programProcedure, window, message, wParam, lParam);
}

bool PutProcedureAhead(HWND window, WNDPROC procedure)
{
    s_programProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    return s_programProcedure != nullptr;
}

bool PlaceWindow(HWND window)
{
    switch (s_role)
    {
    case Role::FULL_SCREEN_SAVER:
        return PlaceOverEveryMonitor(window) && PutProcedureAhead(window, FullScreenSaverProcedure);
    case Role::PREVIEW:
        return PlaceInHost(window) && PutProcedureAhead(window, PreviewProcedure);
    case Role::PROGRAM:
        break;
    }
    return PlaceOverMonitor(window);
}

// Black wherever no picture is: the bars beside the pictures and the gaps between monitors.
void PaintAroundPictures(HDC dc)
{
    RECT client{};
    GetClientRect(s_window, &client);
    const int saved = SaveDC(dc);
    for (int i = 0; i < s_pictureCount; ++i)
    {
        const RECT& picture = s_pictures[static_cast<std::size_t>(i)];
        ExcludeClipRect(dc, picture.left, picture.top, picture.right, picture.bottom);
    }
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RestoreDC(dc, saved);
}

// The pacing's clock and the display's refresh period in its ticks.
LONGLONG s_ticksPerSecond = 0;
LONGLONG s_period = 0;
LONGLONG s_previousPresent = 0;
LONGLONG s_nextPresent = 0;

LONGLONG Now()
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The refresh rate of the display as it is now (in the exclusive mode: the mode's); 60 where
// the driver says only "its default" (0 or 1).
LONGLONG RefreshPeriod()
{
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    DWORD hertz = 60;
    if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1)
        hertz = mode.dmDisplayFrequency;
    return s_ticksPerSecond / hertz;
}

// Sleeps until `deadline`, rounded up to whole milliseconds (the process asked for a 1 ms timer
// period at start, so Sleep keeps to about that).
void SleepUntil(LONGLONG deadline)
{
    const LONGLONG left = deadline - Now();
    if (left <= 0)
        return;
    Sleep(static_cast<DWORD>((left * 1000 + s_ticksPerSecond - 1) / s_ticksPerSecond));
}

} // namespace

void RunAsFullScreenSaver()
{
    s_role = Role::FULL_SCREEN_SAVER;
}

void RunAsPreview(HWND host)
{
    s_role = Role::PREVIEW;
    s_previewHost = host;
}

bool DisplayModeMayChange()
{
    return s_role == Role::PROGRAM;
}

HWND PreviewHost()
{
    return s_previewHost;
}

HWND CreatePreviewWindow(HWND host, const char* className, const char* title, HINSTANCE instance)
{
    RECT client{};
    if (!GetClientRect(host, &client))
        return nullptr;
    return CreateWindowExA(0, className, title, WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                           client.bottom, host, nullptr, instance, nullptr);
}

bool OpenWindowScreen(HWND window, IDirectDraw7*& device)
{
    if (window == nullptr || FAILED(device->SetCooperativeLevel(window, DDSCL_NORMAL)))
        return false;
    s_window = window;
    if (!PlaceWindow(window))
        return false;
    IDirectDraw7* wrapped = WrapInModeFormat(device);
    if (wrapped == nullptr)
        return false;
    device = wrapped;
    return true;
}

void PresentInWindow(IDirectDrawSurface7* picture)
{
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof(locked);
    if (FAILED(picture->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
        return;
    if (HDC dc = GetDC(s_window); dc != nullptr)
    {
        PaintAroundPictures(dc);
        for (int i = 0; i < s_pictureCount; ++i)
            DrawPicture(dc, static_cast<const std::uint16_t*>(locked.lpSurface), locked.lPitch,
                        s_pictures[static_cast<std::size_t>(i)]);
        ReleaseDC(s_window, dc);
    }
    picture->Unlock(nullptr);
    // Where the desktop is composed, this waits for its next frame: once a refresh. Elsewhere
    // it comes back at once, and WaitOutRefreshPeriod keeps the pace.
    DwmFlush();
}

void WaitOutRefreshPeriod()
{
    if (s_period == 0)
    {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        s_ticksPerSecond = frequency.QuadPart;
        s_period = RefreshPeriod();
    }
    const LONGLONG now = Now();
    // A present that waited for the display (or a slow frame) took most of a period: the
    // display keeps the pace, and nothing is added.
    if (now - s_previousPresent >= s_period * 3 / 4)
    {
        s_previousPresent = now;
        s_nextPresent = now + s_period;
        return;
    }
    // The next present is due one period after the last one was: the deadlines, not the
    // wake-ups, step by whole periods, so the rate holds however late Sleep wakes.
    if (s_nextPresent < now)
        s_nextPresent = now;
    SleepUntil(s_nextPresent);
    s_previousPresent = Now();
    s_nextPresent += s_period;
}
