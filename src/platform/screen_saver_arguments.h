// The command line Windows starts a screen saver with: `/s` (full screen), `/p HWND` (the
// preview inside that window), `/c` or `/c:HWND` (settings, owned by that window), or nothing
// (settings). The slash may be a dash, the letter either case, and a window handle may follow
// after a colon, a space or nothing. Read by the Windows entry of tvstatic.scr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ScreenSaverAction
{
    FULL_SCREEN,
    PREVIEW,
    SETTINGS,
    INVALID,
};

struct ScreenSaverArguments
{
    ScreenSaverAction action = ScreenSaverAction::INVALID;
    // The preview's parent, or the settings box's owner (0: none); a handle as a number.
    std::uintptr_t window = 0;
    // For INVALID: what is wrong, as a line for the user.
    std::string error;
};

// `arguments` are the words after the program's name.
ScreenSaverArguments ReadScreenSaverArguments(const std::vector<std::string>& arguments);
