// The picture in a window, on Windows: where it goes, how it is drawn, and the screen saver's
// ways of ending.
#include "platform/windows/window_screen.h"

#include "platform/present_core.h"
#include "platform/windows/picture_drawing.h"
#include "platform/windows/screen_saver_mode.h"

#include <dwmapi.h>

#include <array>
#include <cstdint>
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
// Set once the program's window is the preview host's child.
bool s_inHost = false;

HWND s_window = nullptr;
WNDPROC s_programProcedure = nullptr;

// One area per monitor the window covers, in the window's client coordinates, with the place
// the fit gives the picture on it and the place it is drawn at now (the same, but for the
// full-screen saver's drift).
struct MonitorPicture
{
    RECT area;
    PictureRect fit;
    RECT shown;
};

constexpr int MOST_MONITORS = 16;
std::array<MonitorPicture, MOST_MONITORS> s_monitors{};
int s_monitorCount = 0;
ULONGLONG s_driftStart = 0;

// The screen saver ends on a move of the pointer farther than this from where it was first seen.
constexpr LONG POINTER_SLACK = 4;
bool s_pointerSeen = false;
POINT s_pointerStart{};

RECT PlacedAt(const RECT& area, const PictureRect& picture)
{
    return {area.left + picture.x, area.top + picture.y, area.left + picture.x + picture.width,
            area.top + picture.y + picture.height};
}

// `area` in screen coordinates, the window's client area starting at `origin`.
void AddMonitor(const RECT& area, POINT origin)
{
    if (s_monitorCount == MOST_MONITORS)
        return;
    MonitorPicture& monitor = s_monitors[static_cast<std::size_t>(s_monitorCount++)];
    monitor.area = {area.left - origin.x, area.top - origin.y, area.right - origin.x,
                    area.bottom - origin.y};
    monitor.fit = FitPicture(area.right - area.left, area.bottom - area.top);
    monitor.shown = PlacedAt(monitor.area, monitor.fit);
}

BOOL CALLBACK AddEachMonitor(HMONITOR, HDC, LPRECT area, LPARAM origin)
{
    AddMonitor(*area, *reinterpret_cast<const POINT*>(origin));
    return TRUE;
}

bool CoverWithWindow(HWND window, const RECT& area)
{
    return SetWindowPos(window, HWND_TOPMOST, area.left, area.top, area.right - area.left,
                        area.bottom - area.top, SWP_SHOWWINDOW) != FALSE;
}

// The monitor the window is on, whole.
bool PlaceOverMonitor(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return false;
    s_monitorCount = 0;
    AddMonitor(monitor.rcMonitor, {monitor.rcMonitor.left, monitor.rcMonitor.top});
    return CoverWithWindow(window, monitor.rcMonitor);
}

// Every monitor, each with a picture of its own: a screen saver covers them all, and the
// picture costs little to draw a few times.
bool PlaceOverEveryMonitor(HWND window)
{
    const RECT virtualScreen = {
        GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
        GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
        GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    const POINT origin = {virtualScreen.left, virtualScreen.top};
    s_monitorCount = 0;
    EnumDisplayMonitors(nullptr, nullptr, AddEachMonitor, reinterpret_cast<LPARAM>(&origin));
    s_driftStart = GetTickCount64();
    return s_monitorCount > 0 && CoverWithWindow(window, virtualScreen);
}

// The program's popup as a child covering the host's client area.
bool MoveIntoHost(HWND window)
{
    RECT client{};
    if (!GetClientRect(s_previewHost, &client))
        return false;
    // Visible only if it was: made visible before it is the host's, it would show at the
    // popup's size over the whole screen.
    const LONG_PTR visible = GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE;
    SetWindowLongPtrA(window, GWL_STYLE, WS_CHILD | visible);
    s_inHost = SetParent(window, s_previewHost) != nullptr &&
               SetWindowPos(window, nullptr, 0, 0, client.right, client.bottom,
                            SWP_NOZORDER | SWP_FRAMECHANGED) != FALSE;
    return s_inHost;
}

// The preview's picture fills the host's client area. The program hid the cursor, which a
// child of another process's window shares with that process: it is shown again.
bool PlaceInHost(HWND window)
{
    if (!s_inHost && !MoveIntoHost(window))
        return false;
    RECT client{};
    if (!GetClientRect(window, &client))
        return false;
    ShowCursor(TRUE);
    s_monitorCount = 0;
    AddMonitor(client, {0, 0});
    return true;
}

// Each monitor's picture moved along the drift, which has the monitor's size.
void DriftPictures()
{
    const ULONGLONG elapsed = GetTickCount64() - s_driftStart;
    for (int i = 0; i < s_monitorCount; ++i)
    {
        MonitorPicture& monitor = s_monitors[static_cast<std::size_t>(i)];
        const int width = monitor.area.right - monitor.area.left;
        const int height = monitor.area.bottom - monitor.area.top;
        // The drift closes its path: taken within one lap, the milliseconds never wrap.
        const ULONGLONG lap =
            ULONGLONG{DRIFT_STEP_MILLISECONDS} * DriftPeriodSteps(DriftRadius(width, height));
        const auto inLap = static_cast<std::uint32_t>(elapsed % lap);
        monitor.shown =
            PlacedAt(monitor.area, MovePicture(monitor.fit, DriftAfter(inLap, width, height)));
    }
}

// The part of the picture its monitor shows: where the drift takes it past a narrow margin,
// the outer edge is cut.
RECT VisiblePart(const MonitorPicture& monitor)
{
    RECT visible{};
    IntersectRect(&visible, &monitor.shown, &monitor.area);
    return visible;
}

// Black wherever no picture is: the margins, the strip a drift step uncovers, and the gaps
// between monitors.
void PaintAroundPictures(HDC dc)
{
    RECT client{};
    GetClientRect(s_window, &client);
    const int saved = SaveDC(dc);
    for (int i = 0; i < s_monitorCount; ++i)
    {
        const RECT picture = VisiblePart(s_monitors[static_cast<std::size_t>(i)]);
        ExcludeClipRect(dc, picture.left, picture.top, picture.right, picture.bottom);
    }
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RestoreDC(dc, saved);
}

// Clipped to the monitor, so that a picture moved past its edge never reaches the next one.
void DrawOnMonitor(HDC dc, const std::uint16_t* pixels, int pitchBytes,
                   const MonitorPicture& monitor)
{
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, monitor.area.left, monitor.area.top, monitor.area.right,
                      monitor.area.bottom);
    DrawPicture(dc, pixels, pitchBytes, monitor.shown);
    RestoreDC(dc, saved);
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

// Ahead of the program's window procedure in the preview, from the window's creation on: the
// popup becomes the host's child as it is created, before the program shows it maximized, so
// that nothing of the preview ever shows outside the host. Keys and the mouse belong to the
// Control Panel, not to the program's key commands.
LRESULT CALLBACK PreviewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsKeyDown(message) || message == WM_KEYUP || message == WM_SYSKEYUP || message == WM_CHAR)
        return DefWindowProcA(window, message, wParam, lParam);
    const LRESULT result = CallWindowProcA(s_programProcedure, window, message, wParam, lParam);
    if (message == WM_CREATE && result == 0)
        MoveIntoHost(window);
    return result;
}

bool PutProcedureAhead(HWND window, WNDPROC procedure)
{
    s_programProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    return s_programProcedure != nullptr;
}

// Watches for the program's window being made, for the preview: the first of this thread's
// windows whose module is the program's (the system may make windows of its own meanwhile).
HHOOK s_creationHook = nullptr;

bool IsProgramsWindow(LPARAM creation)
{
    const CREATESTRUCTA* window = reinterpret_cast<const CBT_CREATEWNDA*>(creation)->lpcs;
    return window != nullptr && window->hInstance == GetModuleHandleA(nullptr);
}

LRESULT CALLBACK CatchPreviewWindow(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && s_creationHook != nullptr && IsProgramsWindow(lParam))
    {
        PutProcedureAhead(reinterpret_cast<HWND>(wParam), PreviewProcedure);
        UnhookWindowsHookEx(s_creationHook);
        s_creationHook = nullptr;
        return 0;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool PlaceWindow(HWND window)
{
    switch (s_role)
    {
    case Role::FULL_SCREEN_SAVER:
        return PlaceOverEveryMonitor(window) && PutProcedureAhead(window, FullScreenSaverProcedure);
    case Role::PREVIEW:
        // Where the window could not be caught as it was made, it is moved into the host now.
        return (s_programProcedure != nullptr || PutProcedureAhead(window, PreviewProcedure)) &&
               PlaceInHost(window);
    case Role::PROGRAM:
        break;
    }
    return PlaceOverMonitor(window);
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
    s_creationHook = SetWindowsHookExA(WH_CBT, CatchPreviewWindow, nullptr, GetCurrentThreadId());
}

bool DisplayModeMayChange()
{
    return s_role == Role::PROGRAM;
}

bool OpenWindowScreen(HWND window)
{
    if (window == nullptr)
        return false;
    s_window = window;
    return PlaceWindow(window);
}

void PresentInWindow(IDirectDrawSurface7* picture)
{
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof(locked);
    if (FAILED(picture->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
        return;
    if (HDC dc = GetDC(s_window); dc != nullptr)
    {
        if (s_role == Role::FULL_SCREEN_SAVER)
            DriftPictures();
        PaintAroundPictures(dc);
        for (int i = 0; i < s_monitorCount; ++i)
            DrawOnMonitor(dc, static_cast<const std::uint16_t*>(locked.lpSurface), locked.lPitch,
                          s_monitors[static_cast<std::size_t>(i)]);
        ReleaseDC(s_window, dc);
    }
    picture->Unlock(nullptr);
    // Where the desktop is composed, this waits for its next frame: once a refresh. Elsewhere
    // it comes back at once, and the primary's pacing keeps the pace.
    DwmFlush();
}
