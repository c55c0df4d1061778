// The stand-in's window calls: its class, its one window, the message queue and the message box,
// over the state in stand_in.cpp, the same for every backend. One thread uses it; nothing here
// is locked.
#include "windows_ui.h"

#include "backend.h"
#include "stand_in.h"

#include <cstdio>

namespace
{

// Dummy handles for the icons, cursor and brush: valid, distinct, never dereferenced.
char s_iconObject;
char s_cursorObject;
char s_brushObject;

MSG& QueuedAt(int i)
{
    StandInUi& ui = g_standInUi;
    return ui.queue[static_cast<std::size_t>((ui.queueHead + i) % STAND_IN_QUEUE_CAPACITY)];
}

bool Append(const MSG& msg)
{
    StandInUi& ui = g_standInUi;
    if (ui.queueCount == STAND_IN_QUEUE_CAPACITY)
    {
        // A full queue refuses new messages, as Windows does, except the quit request,
        // which must never be lost: it takes the place of the newest message.
        if (msg.message != WM_QUIT)
            return false;
        QueuedAt(ui.queueCount - 1) = msg;
        return true;
    }
    QueuedAt(ui.queueCount) = msg;
    ++ui.queueCount;
    return true;
}

void RemoveFirst()
{
    StandInUi& ui = g_standInUi;
    ui.queueHead = (ui.queueHead + 1) % STAND_IN_QUEUE_CAPACITY;
    --ui.queueCount;
}

bool IsLiveWindow(HWND window)
{
    return window != nullptr && window->alive;
}

// What DefWindowProcA does on WM_CLOSE; the program never destroys its window itself. The
// procedure hears WM_DESTROY while the window still exists, as on Windows.
void DestroyWindow(HWND window)
{
    if (!IsLiveWindow(window))
        return;
    window->procedure(window, WM_DESTROY, 0, 0);
    window->alive = false;
}

} // namespace

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    StandInUi& ui = g_standInUi;
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        ui.classProcedure != nullptr)
        return 0;
    ui.className = windowClass->lpszClassName;
    ui.classProcedure = windowClass->lpfnWndProc;
    return 0xC000;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD, int, int, int, int,
                            HWND, HMENU, HINSTANCE, LPVOID)
{
    StandInUi& ui = g_standInUi;
    if (className == nullptr || g_standInFaults.refuseWindow || ui.classProcedure == nullptr ||
        ui.className != className || ui.window.alive)
        return nullptr;
    ui.window.procedure = ui.classProcedure;
    ui.window.title = windowName != nullptr ? windowName : "";
    ui.window.alive = true;
    return &ui.window;
}

BOOL WINAPI ShowWindow(HWND window, int showCommand)
{
    if (!IsLiveWindow(window))
        return FALSE;
    // The backends know no hiding; a hidden window simply is not shown.
    if (showCommand != SW_HIDE)
        BackendShowWindow(window->title.c_str());
    return FALSE; // the window was not visible before
}

BOOL WINAPI UpdateWindow(HWND window)
{
    return IsLiveWindow(window) ? TRUE : FALSE;
}

int WINAPI ShowCursor(BOOL show)
{
    int& count = g_standInUi.cursorCount;
    count += show ? 1 : -1;
    BackendShowCursor(count >= 0);
    return count;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR)
{
    return reinterpret_cast<HICON>(&s_iconObject);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR)
{
    return reinterpret_cast<HCURSOR>(&s_cursorObject);
}

int WINAPI GetSystemMetrics(int index)
{
    int width = 0;
    int height = 0;
    BackendDesktopSize(width, height);
    if (index == SM_CXSCREEN)
        return width;
    if (index == SM_CYSCREEN)
        return height;
    return 0;
}

HGDIOBJ WINAPI GetStockObject(int)
{
    return &s_brushObject;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT removeFlag)
{
    BackendPumpEvents();
    const int queued = g_standInUi.queueCount;
    if (BackendRunOver() && (queued == 0 || QueuedAt(0).message != WM_QUIT))
    {
        *msg = MSG{};
        msg->message = WM_QUIT;
        return TRUE;
    }
    if (queued == 0)
        return FALSE;
    *msg = QueuedAt(0);
    if ((removeFlag & PM_REMOVE) != 0)
        RemoveFirst();
    return TRUE;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window != nullptr && !IsLiveWindow(window))
        return FALSE;
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return Append(msg) ? TRUE : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG*)
{
    return FALSE; // no character messages are made
}

LRESULT WINAPI DispatchMessageA(const MSG* msg)
{
    if (msg == nullptr || !IsLiveWindow(msg->hwnd))
        return 0;
    return msg->hwnd->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return 0;
}

void WINAPI PostQuitMessage(int exitCode)
{
    MSG msg{};
    msg.message = WM_QUIT;
    msg.wParam = static_cast<WPARAM>(static_cast<unsigned int>(exitCode));
    Append(msg);
}

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT)
{
    StandInTrace(StandInEvent::MESSAGE_BOX);
    const char* shownText = text != nullptr ? text : "";
    const char* shownCaption = caption != nullptr ? caption : "";
    // The one writer of a box's line on every backend, before the box, which can fail to show.
    if (!BackendLogsMessageBox())
    {
        std::fprintf(stderr, "%s: %s\n", shownCaption, shownText);
        std::fflush(stderr);
    }
    BackendMessageBox(shownText, shownCaption);
    return IDOK;
}
