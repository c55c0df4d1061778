// Plays the Control Panel for tvstatic.scr's preview: makes a window, starts the saver with
// `/p <its handle>`, waits for the saver's child window in it, watching that no window of the
// saver's shows outside it meanwhile, and checks that it belongs to the saver, is a child,
// covers the host's client area and leaves the host its cursor shown (the program hides its
// own, and a child shares it with its host) and its keyboard focus; then destroys the host window
// and checks that the saver ends with 0 once the window is gone, printing how long it took. (Wine 8
// takes about 2 s inside DestroyWindow for a window with another process's child; the saver is
// timed from its return.) Ten seconds without an end count as a hang: the figure is printed,
// not judged, as the machines here are shared.
//
//   preview_host SAVER.scr [WIDTH HEIGHT]     (152 x 112, the Control Panel's, by default)
//
// Prints what it sees; exit code 0 when all of it holds, 1 when not, 2 on a usage error.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

LRESULT CALLBACK HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeHost(int width, int height)
{
    WNDCLASSA host{};
    host.lpfnWndProc = HostProcedure;
    host.hInstance = GetModuleHandleA(nullptr);
    host.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    host.lpszClassName = "PreviewHost";
    RegisterClassA(&host);
    // A popup has no frame: its client area is the window.
    return CreateWindowExA(0, "PreviewHost", "preview host", WS_POPUP | WS_VISIBLE, 40, 40, width,
                           height, nullptr, nullptr, host.hInstance, nullptr);
}

// Handles the host's messages (the saver's child sends some to its parent) for `ms`.
void Pump(DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms)
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// A visible top-level window of the saver's process, seen while it starts: a preview must show
// nothing outside the host, not even for a moment.
struct StrayWindow
{
    DWORD process;
    HWND seen;
    RECT rect;
};

BOOL CALLBACK FindStrayWindow(HWND window, LPARAM context)
{
    auto& stray = *reinterpret_cast<StrayWindow*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == stray.process && IsWindowVisible(window) && stray.seen == nullptr)
    {
        stray.seen = window;
        GetWindowRect(window, &stray.rect);
    }
    return TRUE;
}

HWND WaitForChild(HWND host, HANDLE saver, StrayWindow& stray)
{
    for (int i = 0; i < 1000; ++i)
    {
        EnumWindows(FindStrayWindow, reinterpret_cast<LPARAM>(&stray));
        // The saver may make its window hidden and show it once it is in place.
        if (HWND child = FindWindowExA(host, nullptr, nullptr, nullptr);
            child != nullptr && (IsWindowVisible(child) || i == 999))
            return child;
        if (WaitForSingleObject(saver, 0) == WAIT_OBJECT_0)
            return nullptr;
        Pump(10);
    }
    return nullptr;
}

bool Check(bool holds, const char* what)
{
    std::printf("%s: %s\n", what, holds ? "yes" : "NO");
    return holds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4)
    {
        std::fprintf(stderr, "usage: preview_host SAVER.scr [WIDTH HEIGHT]\n");
        return 2;
    }
    const int width = argc == 4 ? std::atoi(argv[2]) : 152;
    const int height = argc == 4 ? std::atoi(argv[3]) : 112;
    HWND host = MakeHost(width, height);
    if (host == nullptr)
    {
        std::printf("no host window\n");
        return 1;
    }
    std::string commandLine = std::string("\"") + argv[1] + "\" /p " +
                              std::to_string(reinterpret_cast<std::uintptr_t>(host));
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION saver{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &saver))
    {
        std::printf("cannot start %s\n", commandLine.c_str());
        return 1;
    }
    std::printf("started: %s\n", commandLine.c_str());

    bool good = true;
    StrayWindow stray{saver.dwProcessId, nullptr, {}};
    HWND child = WaitForChild(host, saver.hProcess, stray);
    good &= Check(child != nullptr, "the saver made a window in the host");
    if (stray.seen != nullptr)
        std::printf("a top-level window of the saver's at (%ld, %ld) %ld x %ld\n", stray.rect.left,
                    stray.rect.top, stray.rect.right - stray.rect.left,
                    stray.rect.bottom - stray.rect.top);
    good &= Check(stray.seen == nullptr, "it showed no window outside the host");
    if (child != nullptr)
    {
        DWORD owner = 0;
        GetWindowThreadProcessId(child, &owner);
        good &= Check(owner == saver.dwProcessId, "it is the saver's");
        good &= Check((GetWindowLongA(child, GWL_STYLE) & WS_CHILD) != 0, "it is a child window");
        good &= Check(IsWindowVisible(child) != FALSE, "it is visible");
        RECT hostClient{};
        RECT childRect{};
        GetClientRect(host, &hostClient);
        GetWindowRect(child, &childRect);
        MapWindowPoints(HWND_DESKTOP, host, reinterpret_cast<POINT*>(&childRect), 2);
        std::printf("host client %ld x %ld, child at (%ld, %ld) %ld x %ld\n", hostClient.right,
                    hostClient.bottom, childRect.left, childRect.top,
                    childRect.right - childRect.left, childRect.bottom - childRect.top);
        good &=
            Check(childRect.left == 0 && childRect.top == 0 &&
                      childRect.right == hostClient.right && childRect.bottom == hostClient.bottom,
                  "it covers the host's client area");
        // Some frames, then the Control Panel closes the preview.
        Pump(1000);
        CURSORINFO cursor{};
        cursor.cbSize = sizeof(cursor);
        good &= Check(GetCursorInfo(&cursor) && (cursor.flags & CURSOR_SHOWING) != 0,
                      "the host's cursor shows");
        // The program shows its window maximized, which activates a top-level one: a child must
        // leave the Control Panel's keys with it.
        good &= Check(GetFocus() != child, "the host keeps the keyboard focus");
        good &= Check(WaitForSingleObject(saver.hProcess, 0) == WAIT_TIMEOUT,
                      "the saver still runs before the host goes");
    }
    if (child != nullptr)
    {
        // The saver's loop handles its messages between frames, as a window must.
        DWORD_PTR answer = 0;
        good &= Check(SendMessageTimeoutA(child, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &answer) != 0,
                      "its window answers messages");
    }
    const DWORD destroying = GetTickCount();
    DestroyWindow(host);
    const DWORD destroyed = GetTickCount();
    const bool ended = WaitForSingleObject(saver.hProcess, 10000) == WAIT_OBJECT_0;
    std::printf("destroying the host window took %lu ms; the saver %s %lu ms after that\n",
                destroyed - destroying, ended ? "ended" : "still ran", GetTickCount() - destroyed);
    good &= Check(ended, "it ended once its window was gone");
    DWORD exitCode = 0;
    if (!ended)
        TerminateProcess(saver.hProcess, 99);
    else if (GetExitCodeProcess(saver.hProcess, &exitCode))
        good &= Check(exitCode == 0, "with exit code 0");
    return good ? 0 : 1;
}
