// The screen saver mode of the SDL backend: the window id from XSCREENSAVER_WINDOW, strictly
// parsed, and the SDL window that wraps it.
#include "screensaver.h"

#include <SDL.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

namespace
{

// The X protocol keeps the top three bits of every resource id clear.
constexpr std::uint32_t MAX_WINDOW_ID = 0x1FFFFFFFu;

} // namespace

bool ParseWindowId(const char* text, std::uint32_t& id)
{
    if (text == nullptr)
        return false;
    int base = 10;
    std::string_view digits(text);
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    {
        base = 16;
        digits.remove_prefix(2);
    }
    // from_chars takes no sign into an unsigned value and no prefix of its own, so after ours
    // only digits of the base are left to accept; it reports a value past 32 bits instead of
    // wrapping it.
    std::uint32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
    if (error != std::errc{} || stop != end || value == 0 || value > MAX_WINDOW_ID)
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
