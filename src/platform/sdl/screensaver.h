// Running as a display mode of the X screen saver framework: the framework hands over a window
// of its own in XSCREENSAVER_WINDOW, and the backend draws into it instead of opening one.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

enum class ScreensaverRequest
{
    NONE,    // not asked: XSCREENSAVER_WINDOW is unset or empty
    WINDOW,  // draw into the window whose id was found
    INVALID, // the variable holds something that is not a window id
};

// Reads a window id as the framework writes it: decimal digits, or 0x (or 0X) and hexadecimal
// digits, nothing else around them, not 0, and within the 29 bits an X resource id has.
// Returns false, with `id` untouched, for anything else.
bool ParseWindowId(const char* text, std::uint32_t& id);

// Looks at XSCREENSAVER_WINDOW. Called by BackendOpen before SDL is started; for INVALID it
// fills `error` with the reason.
ScreensaverRequest ScreensaverRequested(std::uint32_t& id, std::string& error);

// Lets the screen saver run while the program does: SDL blocks it by default, and the hint
// only counts when given before SDL_Init. Called by BackendOpen before SDL_Init when a window
// was handed over.
void AllowScreensaver();

// Wraps the foreign window `id` in an SDL window, or returns null with SDL's error set. The
// window is neither shown, moved nor resized: the framework owns it. Called by BackendOpen
// after SDL_Init.
SDL_Window* OpenScreensaverWindow(std::uint32_t id);
