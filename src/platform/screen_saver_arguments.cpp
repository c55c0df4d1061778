// Reading the screen saver's command line.
#include "screen_saver_arguments.h"

#include <cctype>
#include <charconv>
#include <system_error>

namespace
{

// A window handle as Windows writes it there: decimal digits only, not 0, within a pointer.
bool ReadWindowNumber(const std::string& text, std::uintptr_t& window)
{
    // from_chars alone would take a leading '-' for unsigned types on some libraries; the
    // handle is digits only.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    std::uintptr_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, value);
    if (fault != std::errc{} || stop != end || value == 0)
        return false;
    window = value;
    return true;
}

ScreenSaverArguments Invalid(std::string error)
{
    ScreenSaverArguments result;
    result.error = std::move(error);
    return result;
}

} // namespace

ScreenSaverArguments ReadScreenSaverArguments(const std::vector<std::string>& arguments)
{
    ScreenSaverArguments result;
    if (arguments.empty())
    {
        result.action = ScreenSaverAction::SETTINGS;
        return result;
    }
    const std::string& first = arguments[0];
    if (first.size() < 2 || (first[0] != '/' && first[0] != '-'))
        return Invalid("unknown argument \"" + first + "\": expected /s, /p HWND or /c");
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(first[1])));
    // The handle: after the letter (with or without a colon), or the next word.
    std::string value = first.substr(2);
    if (!value.empty() && value[0] == ':')
        value.erase(0, 1);
    std::size_t wordsUsed = 1;
    if (value.empty() && arguments.size() > 1 && letter != 's')
    {
        value = arguments[1];
        wordsUsed = 2;
    }
    if (arguments.size() > wordsUsed)
        return Invalid("unexpected argument \"" + arguments[wordsUsed] + "\" after " + first);

    switch (letter)
    {
    case 's':
        if (!value.empty())
            return Invalid("unknown argument \"" + first + "\": /s takes no value");
        result.action = ScreenSaverAction::FULL_SCREEN;
        return result;
    case 'p':
        if (!ReadWindowNumber(value, result.window))
            return Invalid(value.empty()
                               ? std::string("/p needs the preview window's handle")
                               : "/p needs the preview window's handle, not \"" + value + "\"");
        result.action = ScreenSaverAction::PREVIEW;
        return result;
    case 'c':
        if (!value.empty() && !ReadWindowNumber(value, result.window))
            return Invalid("/c takes an owner window's handle, not \"" + value + "\"");
        result.action = ScreenSaverAction::SETTINGS;
        return result;
    default:
        return Invalid("unknown argument \"" + first + "\": expected /s, /p HWND or /c");
    }
}
