// The screen saver mode's reading of XSCREENSAVER_WINDOW: what counts as a window id, and what
// the backend is told for an unset, empty, good or bad value.
#include "screensaver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// Runs ParseWindowId over a table of texts, then ScreensaverRequested over the environment
// variable itself. The table pins the accepted range, 1 to 0x1FFFFFFF, and the strict spelling.
// The fixture's tests set the variable through Ask, then check the returned request and the id or
// error line left in its members.
struct IdCase
{
    const char* text;
    bool accepted;
    std::uint32_t id;
};

TEST(ParseWindowId, AcceptsDecimalAndHexAndRejectsEverythingElse)
{
    const IdCase cases[] = {
        {"1", true, 1},
        {"4194305", true, 0x400001},
        {"0x400001", true, 0x400001},
        {"0X2a", true, 42},
        {"0xAbC", true, 0xABC},
        {"007", true, 7},
        {"536870911", true, 0x1FFFFFFF}, // the largest X resource id
        {"0x1fffffff", true, 0x1FFFFFFF},
        {"", false, 0},
        {"0", false, 0}, // None, not a window
        {"0x0", false, 0},
        {"0x", false, 0},
        {"x10", false, 0},
        {"-5", false, 0},
        {"+5", false, 0},
        {" 42", false, 0},
        {"42 ", false, 0},
        {"42\n", false, 0},
        {"12abc", false, 0},
        {"0x12g", false, 0},
        {"0x-5", false, 0}, // no sign after the prefix either
        {"0x+5", false, 0},
        {"0x 5", false, 0},
        {"0x0x5", false, 0},
        {"1e3", false, 0},
        {"0x20000000", false, 0}, // a top bit an X id never has
        {"536870912", false, 0},
        {"4294967297", false, 0}, // 2^32 + 1 must not wrap to 1
        {"0x100000001", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const IdCase& c : cases)
    {
        // A preset no row expects, so a rejected text must leave the caller's id as it was:
        // "0x12g" has to end with 12345, not with a partly read 0x12.
        std::uint32_t id = 12345;
        EXPECT_EQ(ParseWindowId(c.text, id), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(id, c.accepted ? c.id : 12345u) << '"' << c.text << '"';
    }
    std::uint32_t id = 0;
    EXPECT_FALSE(ParseWindowId(nullptr, id));
}

class ScreensaverRequestedTest : public ::testing::Test
{
  protected:
    // The environment belongs to the whole process, so a value left set would reach later tests.
    void TearDown() override { unsetenv("XSCREENSAVER_WINDOW"); }

    // A null value removes the variable, while "" sets it to an empty string. The error is cleared
    // first, so what it holds afterwards comes from this call; id keeps its earlier value.
    ScreensaverRequest Ask(const char* value)
    {
        if (value == nullptr)
            unsetenv("XSCREENSAVER_WINDOW");
        else
            setenv("XSCREENSAVER_WINDOW", value, 1);
        error.clear();
        return ScreensaverRequested(id, error);
    }

    std::uint32_t id = 0;
    std::string error;
};

TEST_F(ScreensaverRequestedTest, UnsetOrEmptyMeansAWindowOfOurOwn)
{
    EXPECT_EQ(Ask(nullptr), ScreensaverRequest::NONE);
    EXPECT_EQ(Ask(""), ScreensaverRequest::NONE);
    EXPECT_TRUE(error.empty());
}

TEST_F(ScreensaverRequestedTest, AGoodIdIsHandedOver)
{
    EXPECT_EQ(Ask("0x600007"), ScreensaverRequest::WINDOW);
    EXPECT_EQ(id, 0x600007u);
    EXPECT_TRUE(error.empty());
}

TEST_F(ScreensaverRequestedTest, ABadValueIsQuotedOnOneLineAndCutShort)
{
    // The newline and the escape byte each come back as one '?', and the printable "[2J" stays.
    EXPECT_EQ(Ask("root\nwindow\x1b[2J"), ScreensaverRequest::INVALID);
    EXPECT_EQ(error, "XSCREENSAVER_WINDOW is not a window id (decimal or 0x hex): "
                     "\"root?window?[2J\"");

    // All digits, so it is refused for its size; the message quotes 40 of the 200 and adds "...".
    const std::string longValue(200, '7');
    EXPECT_EQ(Ask(longValue.c_str()), ScreensaverRequest::INVALID);
    EXPECT_EQ(error, "XSCREENSAVER_WINDOW is not a window id (decimal or 0x hex): \"" +
                         std::string(40, '7') + "...\"");
}

} // namespace
