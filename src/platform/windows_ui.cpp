// The stand-in's window, window classes, message queue and message box, the same for every
// backend. One thread uses it; nothing here is locked.
#include "windows_ui.h"
#include "backend.h"
#include "calendar.h"
#include "multimedia_timer.h"
#include "stand_in.h"

#include <array>
#include <cstring>
#include <string>

struct HWND__
{
    WNDPROC procedure = nullptr;
    std::string title;
    bool alive = false;
};

namespace
{

struct WindowClass
{
    std::string name;
    WNDPROC procedure = nullptr;
};

// A fixed ring, so that posting a key in the main loop never allocates.
constexpr int QUEUE_CAPACITY = 4096;

struct MessageQueue
{
    std::array<MSG, QUEUE_CAPACITY> slots{};
    int head = 0;
    int count = 0;

    MSG& At(int i) { return slots[static_cast<std::size_t>((head + i) % QUEUE_CAPACITY)]; }
};

std::array<WindowClass, 8> s_classes;
std::array<HWND__, 4> s_windows;
HWND s_mainWindow = nullptr;
MessageQueue s_queue;
int s_cursorCount = 0;
bool s_passBegun = false;

// Dummy handles for the icons, cursor and brush: valid, distinct, never dereferenced.
char s_iconObject;
char s_cursorObject;
char s_brushObject;

bool Append(const MSG& msg)
{
    if (s_queue.count == QUEUE_CAPACITY)
    {
        // A full queue refuses new messages, as Windows does, except the quit request,
        // which must never be lost: it takes the place of the newest message.
        if (msg.message != WM_QUIT)
            return false;
        s_queue.At(s_queue.count - 1) = msg;
        return true;
    }
    s_queue.At(s_queue.count) = msg;
    ++s_queue.count;
    return true;
}

bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window != nullptr && msg.hwnd != window && msg.message != WM_QUIT)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

void RemoveAt(int index)
{
    for (int i = index; i > 0; --i)
        s_queue.At(i) = s_queue.At(i - 1);
    s_queue.head = (s_queue.head + 1) % QUEUE_CAPACITY;
    --s_queue.count;
}

bool IsLiveWindow(HWND window)
{
    return window != nullptr && window->alive;
}

} // namespace

HWND StandInMainWindow()
{
    return IsLiveWindow(s_mainWindow) ? s_mainWindow : nullptr;
}

int StandInQueuedMessages()
{
    return s_queue.count;
}

void StandInReset()
{
    s_classes = {};
    for (auto& window : s_windows)
        window = HWND__{};
    s_mainWindow = nullptr;
    s_queue.head = 0;
    s_queue.count = 0;
    s_cursorCount = 0;
    s_passBegun = false;
    g_standInFaults = StandInFaults{};
}

void StandInEndPass()
{
    s_passBegun = false;
}

void StandInBeginPassIfPending()
{
    if (s_passBegun)
        return;
    s_passBegun = true;
    BackendBeginPass();
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr)
        return 0;
    for (std::size_t i = 0; i < s_classes.size(); ++i)
    {
        if (s_classes[i].procedure == nullptr)
        {
            s_classes[i].name = windowClass->lpszClassName;
            s_classes[i].procedure = windowClass->lpfnWndProc;
            return static_cast<ATOM>(0xC000 + i);
        }
    }
    return 0;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD, int, int, int, int,
                            HWND, HMENU, HINSTANCE, LPVOID)
{
    if (className == nullptr || g_standInFaults.refuseWindow)
        return nullptr;
    WNDPROC procedure = nullptr;
    for (const auto& registered : s_classes)
        if (registered.procedure != nullptr && registered.name == className)
            procedure = registered.procedure;
    if (procedure == nullptr)
        return nullptr;
    for (auto& window : s_windows)
    {
        if (!window.alive)
        {
            window.procedure = procedure;
            window.title = windowName != nullptr ? windowName : "";
            window.alive = true;
            if (s_mainWindow == nullptr || !s_mainWindow->alive)
                s_mainWindow = &window;
            return &window;
        }
    }
    return nullptr;
}

BOOL WINAPI DestroyWindow(HWND window)
{
    if (!IsLiveWindow(window))
        return FALSE;
    // The procedure hears WM_DESTROY while the window still exists, as on Windows.
    window->procedure(window, WM_DESTROY, 0, 0);
    window->alive = false;
    return TRUE;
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
    s_cursorCount += show ? 1 : -1;
    BackendShowCursor(s_cursorCount >= 0);
    return s_cursorCount;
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

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlag)
{
    BackendPumpEvents();
    if (BackendRunOver() && (s_queue.count == 0 || s_queue.At(0).message != WM_QUIT))
    {
        *msg = MSG{};
        msg->message = WM_QUIT;
        return TRUE;
    }
    for (int i = 0; i < s_queue.count; ++i)
    {
        if (!Matches(s_queue.At(i), window, filterMin, filterMax))
            continue;
        *msg = s_queue.At(i);
        if ((removeFlag & PM_REMOVE) != 0)
            RemoveAt(i);
        return TRUE;
    }
    return FALSE;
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
    if (g_standInTrace)
        g_standInTrace("MessageBox");
    BackendMessageBox(text != nullptr ? text : "", caption != nullptr ? caption : "");
    return IDOK;
}

DWORD WINAPI timeGetTime()
{
    StandInBeginPassIfPending();
    return BackendMilliseconds();
}

std::time_t CalendarTime()
{
    return static_cast<std::time_t>(BackendCalendarSeconds());
}
