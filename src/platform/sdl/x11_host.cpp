// The SDL backend's own use of Xlib: the one-line X error handlers and the screen saver host
// window's check and watch.
#include "x11_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace
{

std::uint32_t s_hostWindow = 0;
bool s_hostGone = false;

// Set by the check's temporary handler, read right after the request's round trip.
bool s_checkFailed = false;

int RecordCheckError(Display*, XErrorEvent*)
{
    s_checkFailed = true;
    return 0;
}

// Xlib calls this for every X error that no temporary handler of SDL's took. A handler may not
// make requests, so the host's window is recognised by the resource the error names: the
// framework destroys that window as soon as it is done with the display mode, and the frame
// under way when it does so fails on it.
int HandleXError(Display* display, XErrorEvent* event)
{
    if (s_hostWindow != 0 && event->resourceid == s_hostWindow)
    {
        s_hostGone = true;
        return 0;
    }
    char text[128] = "";
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "tvstatic: X error: %s (request %u.%u, resource 0x%lx)\n", text,
                 static_cast<unsigned>(event->request_code),
                 static_cast<unsigned>(event->minor_code), event->resourceid);
    std::fflush(stderr);
    std::_Exit(1);
}

// Xlib ends the process itself if this returns; the line is what matters.
int HandleXConnectionLost(Display* display)
{
    std::fprintf(stderr, "tvstatic: lost the connection to the X display %s\n",
                 XDisplayString(display));
    std::fflush(stderr);
    std::_Exit(1);
}

std::string HexId(std::uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(id));
    return text;
}

} // namespace

bool HostWindowUsable(std::uint32_t id, std::string& error)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return true;
    s_checkFailed = false;
    const auto previous = XSetErrorHandler(RecordCheckError);
    XWindowAttributes attributes{};
    const Status status = XGetWindowAttributes(display, id, &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    if (status == 0 || s_checkFailed)
    {
        error = "XSCREENSAVER_WINDOW names no window: " + HexId(id) +
                " does not exist or is not a window";
        return false;
    }
    if (attributes.c_class != InputOutput)
    {
        error = "XSCREENSAVER_WINDOW names an input-only window (" + HexId(id) +
                "), which cannot be drawn into";
        return false;
    }
    return true;
}

void InstallXErrorHandlers(std::uint32_t hostWindow)
{
    s_hostWindow = hostWindow;
    s_hostGone = false;
    XSetErrorHandler(HandleXError);
    XSetIOErrorHandler(HandleXConnectionLost);
}

bool WatchHostWindow(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    const Window id = info.info.x11.window;
    // Added to what this connection already selects: SDL may have asked for some events.
    XWindowAttributes attributes{};
    long mask = 0;
    if (XGetWindowAttributes(display, id, &attributes) != 0)
        mask = attributes.your_event_mask;
    XSelectInput(display, id, mask | StructureNotifyMask | ExposureMask);
    XFlush(display);
    return true;
}

bool HostWindowGone()
{
    return s_hostGone;
}
