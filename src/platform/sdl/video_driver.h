// Which of SDL's video drivers the program starts on: natively on Wayland where a Wayland
// display is expected, on X11 otherwise or when Wayland cannot be had (with one line on stderr
// saying why), SDL_VIDEODRIVER's own choice when the user made one; and why no display could be
// opened, in the user's terms.
#pragma once

#include <functional>
#include <string>

// What the choice reads from the environment. An empty string is an unset variable.
struct VideoEnvironment
{
    std::string videoDriver;    // SDL_VIDEODRIVER
    std::string display;        // DISPLAY
    std::string waylandDisplay; // WAYLAND_DISPLAY: a socket name, or an absolute path
    std::string waylandSocket;  // WAYLAND_SOCKET: a connected socket's descriptor
    std::string runtimeDir;     // XDG_RUNTIME_DIR, where socket names are looked up
    bool screensaver = false;   // drawing into the window XSCREENSAVER_WINDOW names
};

// Tells whether a path is a Unix socket; the real one asks the file system.
using SocketProbe = std::function<bool(const std::string& path)>;

struct VideoDriverPlan
{
    // SDL_VIDEODRIVER names the drivers: SDL picks among them and nothing here is set.
    bool userChoice = false;
    // A Wayland display is expected: WAYLAND_DISPLAY or WAYLAND_SOCKET is set, or the default
    // socket is there. Falling back to X11 from it is worth a line on stderr.
    bool waylandExpected = false;
    // Wayland is tried first; false when none is expected, for the screen saver's X11 window,
    // or when the expected display plainly cannot be reached (see waylandUnusable).
    bool tryWayland = false;
    // Why an expected Wayland display is not even tried, for the user: no runtime folder to
    // find its socket in, no socket there, a path too long for a socket address.
    std::string waylandUnusable;
    // The Wayland display in the user's terms: "WAYLAND_DISPLAY=wayland-1", or the default
    // socket's path.
    std::string waylandName;
};

// The pure choice, from `environment` and `isSocket`. Called by StartVideo; also by the tests.
VideoDriverPlan ChooseVideoDrivers(const VideoEnvironment& environment,
                                   const SocketProbe& isSocket);

// The line written to stderr, without the program's "tvstatic: " and newline, when an
// expected Wayland display failed (`waylandFailure`: SDL's error or the plan's reason) and the
// program runs on X11 instead.
std::string FallbackNotice(const VideoEnvironment& environment, const VideoDriverPlan& plan,
                           const std::string& waylandFailure);

// Why neither driver could start: `waylandFailure` as above, or empty when Wayland was not
// expected; `x11Failure` SDL's error for X11, possibly empty.
std::string NoDisplayReason(const VideoEnvironment& environment, const VideoDriverPlan& plan,
                            const std::string& waylandFailure, const std::string& x11Failure);

// Why the drivers SDL_VIDEODRIVER names did not start: `knownDrivers` is this SDL's list
// ("x11, wayland, ..."), `found` whether the variable names one of them, `detail` SDL's error.
std::string UserDriverReason(const std::string& asked, const std::string& knownDrivers, bool found,
                             const std::string& detail);

// Reads the real environment.
VideoEnvironment ReadVideoEnvironment(bool screensaver);

// Starts SDL's video subsystem on the chosen driver, with libdecor turned off (the window is
// full screen and borderless: there is nothing to decorate, and libdecor without a plugin
// complains on stderr). Hints given before stay in force. Returns false with the reason in
// `error`; SDL_Quit is then the caller's. Called by BackendOpen in place of SDL_Init.
bool StartVideo(bool screensaver, std::string& error);
