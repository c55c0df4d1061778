// The screen saver's command line as Windows writes it: /s, /p HWND, /c[:HWND] or nothing, with
// a slash or a dash, either case, the handle after a colon, a space or nothing; anything else
// refused with a line that says what is wrong.
#include "platform/screen_saver_arguments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{

struct ArgumentsCase
{
    std::vector<std::string> words;
    ScreenSaverAction action;
    std::uintptr_t window;
    const char* errorPart; // for INVALID: a part of the line
};

void PrintTo(const ArgumentsCase& c, std::ostream* os)
{
    *os << "[";
    for (const std::string& word : c.words)
        *os << " " << word;
    *os << " ]";
}

class ScreenSaverArgumentsRead : public ::testing::TestWithParam<ArgumentsCase>
{
};

TEST_P(ScreenSaverArgumentsRead, GiveTheActionAndWindow)
{
    const ArgumentsCase& c = GetParam();
    const ScreenSaverArguments got = ReadScreenSaverArguments(c.words);
    EXPECT_EQ(got.action, c.action);
    EXPECT_EQ(got.window, c.window);
    if (c.action == ScreenSaverAction::INVALID)
        EXPECT_NE(got.error.find(c.errorPart), std::string::npos) << got.error;
    else
        EXPECT_TRUE(got.error.empty()) << got.error;
}

constexpr auto FULL = ScreenSaverAction::FULL_SCREEN;
constexpr auto PREVIEW = ScreenSaverAction::PREVIEW;
constexpr auto SETTINGS = ScreenSaverAction::SETTINGS;
constexpr auto INVALID = ScreenSaverAction::INVALID;
constexpr std::uintptr_t LARGEST_HANDLE = std::numeric_limits<std::uintptr_t>::max();

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ScreenSaverArgumentsRead,
    ::testing::Values(
        ArgumentsCase{{}, SETTINGS, 0, ""}, ArgumentsCase{{"/s"}, FULL, 0, ""},
        ArgumentsCase{{"/S"}, FULL, 0, ""}, ArgumentsCase{{"-s"}, FULL, 0, ""},
        ArgumentsCase{{"/p", "1234"}, PREVIEW, 1234, ""},
        ArgumentsCase{{"/P:1234"}, PREVIEW, 1234, ""}, ArgumentsCase{{"-p1234"}, PREVIEW, 1234, ""},
        // The largest handle a pointer holds, on 64-bit and on 32-bit builds alike.
        ArgumentsCase{{"/p", std::to_string(LARGEST_HANDLE)}, PREVIEW, LARGEST_HANDLE, ""},
        ArgumentsCase{{"/c"}, SETTINGS, 0, ""}, ArgumentsCase{{"/C:65790"}, SETTINGS, 65790, ""},
        ArgumentsCase{{"-c", "42"}, SETTINGS, 42, ""},
        // Refused: no handle, a zero, not a number, too big, an unknown letter, extra words.
        ArgumentsCase{{"/p"}, INVALID, 0, "/p needs the preview window's handle"},
        ArgumentsCase{{"/p", "0"}, INVALID, 0, "not \"0\""},
        ArgumentsCase{{"/p:"}, INVALID, 0, "/p needs"},
        ArgumentsCase{{"/p", "12ab"}, INVALID, 0, "not \"12ab\""},
        ArgumentsCase{{"/p", "-5"}, INVALID, 0, "not \"-5\""},
        ArgumentsCase{{"/p", std::to_string(LARGEST_HANDLE) + "0"}, INVALID, 0, "not \""},
        ArgumentsCase{{"/p", "18446744073709551616"}, INVALID, 0, "not \"18446744073709551616\""},
        ArgumentsCase{{"/c:x"}, INVALID, 0, "/c takes"},
        ArgumentsCase{{"/x"}, INVALID, 0, "unknown argument \"/x\""},
        ArgumentsCase{{"s"}, INVALID, 0, "unknown argument \"s\""},
        ArgumentsCase{{"/"}, INVALID, 0, "unknown argument \"/\""},
        ArgumentsCase{{"/s:1"}, INVALID, 0, "/s takes no value"},
        ArgumentsCase{{"/s", "extra"}, INVALID, 0, "unexpected argument \"extra\""},
        ArgumentsCase{{"/p", "12", "34"}, INVALID, 0, "unexpected argument \"34\""}));

} // namespace
