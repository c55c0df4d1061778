// What the SDL backend does with Xlib itself: X errors reported in one line instead of Xlib's
// multi-line dump, and, in screen saver mode, the host's window checked before it is used,
// watched for resizes and exposes, and its disappearance taken as the host being done.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

// Checks on a connection of its own that `id` is an existing window that can be drawn into.
// Returns false with the reason in `error` when the X server says it is not (no such window,
// a pixmap, an input-only window). When no connection can be made it returns true and leaves
// the reporting to SDL's own start-up. Called by BackendOpen before SDL_Init.
bool HostWindowUsable(std::uint32_t id, std::string& error);

// Replaces Xlib's default error handlers for the whole process: an error about `hostWindow`
// (0 when the program has a window of its own) marks the host as gone and is otherwise
// ignored; any other X error, or a lost connection, writes one line "tvstatic: ..." on stderr
// and ends the process with exit code 1. Called by BackendOpen before SDL_Init, so that SDL's
// own handler passes everything it does not want on to these.
void InstallXErrorHandlers(std::uint32_t hostWindow);

// Asks the X server, on SDL's connection, for the host window's structure and expose events,
// which SDL does not select on a window it did not create: so that its resizes reach the
// backend as SDL window events and its exposes repaint the bars. Called by BackendOpen once the
// SDL window wraps the host window. Returns false if SDL gives no X11 connection.
bool WatchHostWindow(SDL_Window* window);

// True once an X error showed that the host window no longer exists: the host has ended the
// display mode, and the program should end quietly with code 0. Read by the backend's event
// pump and present.
bool HostWindowGone();
