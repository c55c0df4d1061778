// The choice of SDL's video driver, the line that says why Wayland was given up, and the
// reasons for no display at all.
#include "video_driver.h"

#include <SDL.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstdio>
#include <cstdlib>

namespace
{

// What SDL says when its Wayland driver could not connect at all.
constexpr const char* WAYLAND_NOT_CONNECTED = "wayland not available";

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool IsSocket(const std::string& path)
{
    struct stat status
    {
    };
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Where libwayland looks for the socket of `name`: an absolute name as it is, any other in the
// runtime folder. Empty when there is no runtime folder to look in.
std::string SocketPath(const std::string& name, const std::string& runtimeDir)
{
    if (name.front() == '/')
        return name;
    if (runtimeDir.empty())
        return {};
    return runtimeDir + "/" + name;
}

// Why a Wayland display named by WAYLAND_DISPLAY (or the default one) plainly cannot be
// reached, or empty when it may be. Checked here so that libwayland is not asked: it would
// print a complaint of its own next to our one line.
std::string UnreachableSocket(const VideoEnvironment& environment, const std::string& name,
                              const SocketProbe& isSocket)
{
    const std::string path = SocketPath(name, environment.runtimeDir);
    if (path.empty())
        return "the Wayland display WAYLAND_DISPLAY=" + name +
               " cannot be found: XDG_RUNTIME_DIR, the folder of its socket, is not set";
    // A Unix socket's address holds the path and its terminating zero.
    if (path.size() >= sizeof(sockaddr_un::sun_path))
        return "the Wayland display's socket path " + path + " is too long for a socket address";
    if (!isSocket(path))
        return "the Wayland display WAYLAND_DISPLAY=" + name + " has no socket at " + path;
    return {};
}

// "the Wayland display ... does not answer", from SDL's error when it tried, or the plan's own
// reason when it did not.
std::string WaylandFailureText(const VideoDriverPlan& plan, const std::string& waylandFailure)
{
    if (!plan.waylandUnusable.empty())
        return plan.waylandUnusable;
    const std::string display = "the Wayland display " + plan.waylandName;
    if (waylandFailure.empty() || waylandFailure == WAYLAND_NOT_CONNECTED)
        return display + " does not answer";
    return display + " cannot be used (" + waylandFailure + ")";
}

} // namespace

VideoDriverPlan ChooseVideoDrivers(const VideoEnvironment& environment, const SocketProbe& isSocket)
{
    VideoDriverPlan plan;
    if (!environment.videoDriver.empty())
    {
        plan.userChoice = true;
        return plan;
    }
    // The screen saver's window is an X11 window: Wayland has nothing to draw into.
    if (environment.screensaver)
        return plan;
    if (!environment.waylandSocket.empty())
    {
        // libwayland takes an inherited connection before any socket name.
        plan.waylandExpected = true;
        plan.tryWayland = true;
        plan.waylandName = "WAYLAND_SOCKET=" + environment.waylandSocket;
        return plan;
    }
    if (!environment.waylandDisplay.empty())
    {
        plan.waylandExpected = true;
        plan.waylandName = "WAYLAND_DISPLAY=" + environment.waylandDisplay;
        plan.waylandUnusable = UnreachableSocket(environment, environment.waylandDisplay, isSocket);
        plan.tryWayland = plan.waylandUnusable.empty();
        return plan;
    }
    // Without WAYLAND_DISPLAY libwayland connects to wayland-0, and a compositor that runs
    // without setting the variable everywhere is expected there.
    const std::string fallbackSocket = SocketPath("wayland-0", environment.runtimeDir);
    if (!fallbackSocket.empty() && isSocket(fallbackSocket))
    {
        plan.waylandExpected = true;
        plan.tryWayland = true;
        plan.waylandName = "wayland-0 (the default socket, " + fallbackSocket + ")";
    }
    return plan;
}

std::string FallbackNotice(const VideoEnvironment& environment, const VideoDriverPlan& plan,
                           const std::string& waylandFailure)
{
    return WaylandFailureText(plan, waylandFailure) +
           "; running on X11 (DISPLAY=" + environment.display + ") instead";
}

std::string NoDisplayReason(const VideoEnvironment& environment, const VideoDriverPlan& plan,
                            const std::string& waylandFailure, const std::string& x11Failure)
{
    std::string reason;
    if (environment.screensaver)
        reason = environment.display.empty()
                     ? "XSCREENSAVER_WINDOW names an X11 window, but DISPLAY is not set"
                     : "the X display DISPLAY=" + environment.display +
                           " of the window XSCREENSAVER_WINDOW names does not answer";
    else if (plan.waylandExpected)
        reason = WaylandFailureText(plan, waylandFailure) +
                 (environment.display.empty()
                      ? ", and DISPLAY is not set for X11"
                      : ", and the X display DISPLAY=" + environment.display + " does not answer");
    else
        reason = "no X11 or Wayland display could be reached; " +
                 (environment.display.empty()
                      ? std::string("is DISPLAY set?")
                      : "the X display DISPLAY=" + environment.display + " does not answer");
    if (!x11Failure.empty())
        reason += " (" + x11Failure + ")";
    return reason;
}

std::string UserDriverReason(const std::string& asked, const std::string& knownDrivers, bool found,
                             const std::string& detail)
{
    const std::string what = "SDL_VIDEODRIVER=" + asked;
    std::string reason = found ? "the video driver " + what + " names could not start"
                               : what + " names no video driver; this SDL has " + knownDrivers;
    if (!detail.empty())
        reason += " (" + detail + ")";
    return reason;
}

VideoEnvironment ReadVideoEnvironment(bool screensaver)
{
    VideoEnvironment environment;
    environment.videoDriver = Variable("SDL_VIDEODRIVER");
    environment.display = Variable("DISPLAY");
    environment.waylandDisplay = Variable("WAYLAND_DISPLAY");
    environment.waylandSocket = Variable("WAYLAND_SOCKET");
    environment.runtimeDir = Variable("XDG_RUNTIME_DIR");
    environment.screensaver = screensaver;
    return environment;
}

namespace
{

std::string SdlError()
{
    const char* detail = SDL_GetError();
    return detail == nullptr ? std::string() : std::string(detail);
}

// SDL reads SDL_VIDEODRIVER as a comma-separated list of names, in any case.
std::string UserDriverFailure(const std::string& asked)
{
    const std::string detail = SdlError();
    const std::string list = "," + asked + ",";
    std::string known;
    bool found = false;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    {
        const std::string driver = SDL_GetVideoDriver(i);
        known += (known.empty() ? "" : ", ") + driver;
        found = found || SDL_strcasestr(list.c_str(), ("," + driver + ",").c_str()) != nullptr;
    }
    return UserDriverReason(asked, known, found, detail);
}

// One driver alone. The hint overrides an SDL_VIDEODRIVER that is set but empty, which SDL
// would otherwise read as "any driver", its invisible offscreen one included. A failed start
// leaves nothing behind, so the next driver can be tried at once.
bool StartDriver(const char* driver)
{
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    SDL_ClearError();
    return SDL_Init(SDL_INIT_VIDEO) == 0;
}

} // namespace

bool StartVideo(bool screensaver, std::string& error)
{
    // A user's own SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR still wins over this default.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    const VideoEnvironment environment = ReadVideoEnvironment(screensaver);
    const VideoDriverPlan plan = ChooseVideoDrivers(environment, IsSocket);
    if (plan.userChoice)
    {
        if (SDL_Init(SDL_INIT_VIDEO) == 0)
            return true;
        error = UserDriverFailure(environment.videoDriver);
        return false;
    }
    std::string waylandFailure;
    if (plan.tryWayland)
    {
        if (StartDriver("wayland"))
            return true;
        waylandFailure = SdlError();
    }
    if (StartDriver("x11"))
    {
        if (plan.waylandExpected)
            std::fprintf(stderr, "tvstatic: %s\n",
                         FallbackNotice(environment, plan, waylandFailure).c_str());
        return true;
    }
    error = NoDisplayReason(environment, plan, waylandFailure, SdlError());
    return false;
}
