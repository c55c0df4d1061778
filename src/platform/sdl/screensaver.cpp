// The screen saver mode of the SDL backend: the window id from XSCREENSAVER_WINDOW, strictly
// parsed, and the SDL window that wraps it.
#include "screensaver.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace
{

// The X protocol keeps the top three bits of every resource id clear.
constexpr std::uint32_t MAX_WINDOW_ID = 0x1FFFFFFFu;

int DigitValue(char c, unsigned base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool ParseWindowId(const char* text, std::uint32_t& id)
{
    if (text == nullptr)
        return false;
    unsigned base = 10;
    const char* digits = text;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    {
        base = 16;
        digits += 2;
    }
    if (digits[0] == '\0')
        return false;
    std::uint32_t value = 0;
    for (const char* c = digits; *c != '\0'; ++c)
    {
        const int digit = DigitValue(*c, base);
        if (digit < 0)
            return false;
        // Checked before the multiplication, so that no value can wrap back into range.
        if (value > (MAX_WINDOW_ID - static_cast<std::uint32_t>(digit)) / base)
            return false;
        value = value * base + static_cast<std::uint32_t>(digit);
    }
    if (value == 0)
        return false;
    id = value;
    return true;
}

ScreensaverRequest ScreensaverRequested(std::uint32_t& id, std::string& error)
{
    const char* value = std::getenv("XSCREENSAVER_WINDOW");
    if (value == nullptr || value[0] == '\0')
        return ScreensaverRequest::NONE;
    if (!ParseWindowId(value, id))
    {
        // Quoted with a length limit: the value is whatever the environment held.
        constexpr std::size_t SHOWN = 40;
        std::string shown(value, strnlen(value, SHOWN));
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = '?';
        error = "XSCREENSAVER_WINDOW is not a window id (decimal or 0x hex): \"" + shown +
                (std::strlen(value) > SHOWN ? "...\"" : "\"");
        return ScreensaverRequest::INVALID;
    }
    return ScreensaverRequest::WINDOW;
}

void AllowScreensaver()
{
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

SDL_Window* OpenScreensaverWindow(std::uint32_t id)
{
    // SDL's X11 driver takes the window id itself in place of the pointer.
    return SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id)));
}
