// The choice of SDL's video driver from the environment, and what the user is told when
// Wayland is given up or no display at all can be opened.
#include "video_driver.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

const std::string RUNTIME = "/run/user/1000";

// Sockets that exist in these cases: the usual session socket, the default one of a second
// runtime folder, and one given by absolute path.
bool FakeSocket(const std::string& path)
{
    static const std::set<std::string> sockets = {RUNTIME + "/wayland-1", "/run/other/wayland-0",
                                                  "/tmp/compositor.sock"};
    return sockets.count(path) != 0;
}

struct ChoiceCase
{
    const char* what;
    VideoEnvironment environment;
    bool userChoice;
    bool waylandExpected;
    bool tryWayland;
    const char* unusable; // a part of waylandUnusable, or "" for none
};

TEST(ChooseVideoDrivers, WaylandFirstWhereOneIsExpected)
{
    const std::string longName(120, 'w');
    const ChoiceCase cases[] = {
        {"both displays set", {"", ":0", "wayland-1", "", RUNTIME, false}, false, true, true, ""},
        {"Wayland alone", {"", "", "wayland-1", "", RUNTIME, false}, false, true, true, ""},
        {"X11 alone", {"", ":0", "", "", RUNTIME, false}, false, false, false, ""},
        {"nothing", {"", "", "", "", "", false}, false, false, false, ""},
        {"the default socket", {"", ":0", "", "", "/run/other", false}, false, true, true, ""},
        {"an absolute socket path",
         {"", ":0", "/tmp/compositor.sock", "", "", false},
         false,
         true,
         true,
         ""},
        {"an inherited connection", {"", ":0", "wayland-1", "7", "", false}, false, true, true, ""},
        // Expected but plainly unreachable: X11 straight away, and the reason said.
        {"no such socket",
         {"", ":0", "wayland-9", "", RUNTIME, false},
         false,
         true,
         false,
         "has no socket at /run/user/1000/wayland-9"},
        {"no runtime folder",
         {"", ":0", "wayland-1", "", "", false},
         false,
         true,
         false,
         "XDG_RUNTIME_DIR"},
        {"a path too long",
         {"", ":0", longName, "", RUNTIME, false},
         false,
         true,
         false,
         "too long"},
        // The screen saver's window is an X11 one, whatever else is there.
        {"screen saver", {"", ":0", "wayland-1", "", RUNTIME, true}, false, false, false, ""},
        // SDL_VIDEODRIVER wins: x11 picks XWayland on purpose.
        {"SDL_VIDEODRIVER=x11",
         {"x11", ":0", "wayland-1", "", RUNTIME, false},
         true,
         false,
         false,
         ""},
        {"SDL_VIDEODRIVER with a screen saver",
         {"wayland", ":0", "", "", RUNTIME, true},
         true,
         false,
         false,
         ""},
    };
    for (const ChoiceCase& c : cases)
    {
        const VideoDriverPlan plan = ChooseVideoDrivers(c.environment, FakeSocket);
        EXPECT_EQ(plan.userChoice, c.userChoice) << c.what;
        EXPECT_EQ(plan.waylandExpected, c.waylandExpected) << c.what;
        EXPECT_EQ(plan.tryWayland, c.tryWayland) << c.what;
        if (c.unusable[0] == '\0')
        {
            EXPECT_EQ(plan.waylandUnusable, "") << c.what;
        }
        else
        {
            EXPECT_NE(plan.waylandUnusable.find(c.unusable), std::string::npos)
                << c.what << ": " << plan.waylandUnusable;
        }
    }
}

struct ReasonCase
{
    const char* what;
    VideoEnvironment environment;
    const char* waylandFailure; // SDL's error for Wayland, "" when not tried
    const char* says;           // a part the reason must hold
    const char* never;          // a part it must not hold, or ""
};

// Every way of having no display, each told as it is: the question about DISPLAY only where
// nothing at all was named, Wayland only where it was expected.
TEST(NoDisplayReason, NamesWhatFailed)
{
    const ReasonCase cases[] = {
        {"nothing named",
         {"", "", "", "", "", false},
         "",
         "no X11 or Wayland display could be reached; is DISPLAY set?",
         "does not answer"},
        {"DISPLAY dead",
         {"", ":5", "", "", RUNTIME, false},
         "",
         "the X display DISPLAY=:5 does not answer",
         "DISPLAY set?"},
        {"WAYLAND_DISPLAY dead",
         {"", "", "wayland-1", "", RUNTIME, false},
         "wayland not available",
         "the Wayland display WAYLAND_DISPLAY=wayland-1 does not answer, and DISPLAY is not set",
         "DISPLAY set?"},
        {"both dead",
         {"", ":5", "wayland-1", "", RUNTIME, false},
         "wayland not available",
         "the Wayland display WAYLAND_DISPLAY=wayland-1 does not answer, and the X display "
         "DISPLAY=:5 does not answer",
         "DISPLAY set?"},
        {"no socket, DISPLAY dead",
         {"", ":5", "wayland-9", "", RUNTIME, false},
         "",
         "WAYLAND_DISPLAY=wayland-9 has no socket at /run/user/1000/wayland-9, and the X display "
         "DISPLAY=:5 does not answer",
         "DISPLAY set?"},
        {"Wayland answered but failed",
         {"", "", "wayland-1", "", RUNTIME, false},
         "no xdg_wm_base",
         "WAYLAND_DISPLAY=wayland-1 cannot be used (no xdg_wm_base)",
         "does not answer,"},
        {"screen saver, DISPLAY dead",
         {"", ":5", "wayland-1", "", RUNTIME, true},
         "",
         "the X display DISPLAY=:5 of the window XSCREENSAVER_WINDOW names does not answer",
         "Wayland"},
    };
    for (const ReasonCase& c : cases)
    {
        const VideoDriverPlan plan = ChooseVideoDrivers(c.environment, FakeSocket);
        const std::string reason =
            NoDisplayReason(c.environment, plan, c.waylandFailure, "x11 not available");
        EXPECT_NE(reason.find(c.says), std::string::npos) << c.what << ": " << reason;
        EXPECT_NE(reason.find("(x11 not available)"), std::string::npos) << c.what;
        if (c.never[0] != '\0')
        {
            EXPECT_EQ(reason.find(c.never), std::string::npos) << c.what << ": " << reason;
        }
    }
}

TEST(FallbackNotice, SaysWhyWaylandWasLeftAndWhereItRuns)
{
    const VideoEnvironment dead{"", ":0", "wayland-1", "", RUNTIME, false};
    EXPECT_EQ(FallbackNotice(dead, ChooseVideoDrivers(dead, FakeSocket), "wayland not available"),
              "the Wayland display WAYLAND_DISPLAY=wayland-1 does not answer; running on X11 "
              "(DISPLAY=:0) instead");
    const VideoEnvironment missing{"", ":0", "wayland-9", "", RUNTIME, false};
    EXPECT_EQ(FallbackNotice(missing, ChooseVideoDrivers(missing, FakeSocket), ""),
              "the Wayland display WAYLAND_DISPLAY=wayland-9 has no socket at "
              "/run/user/1000/wayland-9; running on X11 (DISPLAY=:0) instead");
}

TEST(UserDriverReason, TellsAnUnknownNameFromADriverThatFailed)
{
    EXPECT_EQ(UserDriverReason("nonexistent", "x11, wayland", false, "nonexistent not available"),
              "SDL_VIDEODRIVER=nonexistent names no video driver; this SDL has x11, wayland "
              "(nonexistent not available)");
    EXPECT_EQ(UserDriverReason("wayland", "x11, wayland", true, ""),
              "the video driver SDL_VIDEODRIVER=wayland names could not start");
}

} // namespace
