// Start-up that cannot get its window or display: one message box, its line once on stderr,
// exit code 1, what was made taken down again, and no call through a missing object.
#include "support/program_fixture.h"

#include "app/main_window.h"
#include "display/display.h"
#include "osd/glyphs.h"
#include "platform/stand_in.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace
{

struct StartupFailureCase
{
    const char* name;
    bool StandInFaults::*fault;
    const char* line; // what stderr must show
    bool deviceMade;  // the device existed, so it must have been released
};

const StartupFailureCase CASES[] = {
    {"Window", &StandInFaults::refuseWindow, "tvstatic: cannot create the window\n", false},
    {"Device", &StandInFaults::refuseDevice,
     "tvstatic: cannot open the DirectDraw 7 display device\n", false},
    {"CooperativeLevel", &StandInFaults::refuseCooperativeLevel,
     "tvstatic: cannot take the screen in exclusive full-screen mode\n", true},
    {"DisplayMode", &StandInFaults::refuseDisplayMode,
     "tvstatic: cannot set the display mode 320 x 240 x 16\n", true},
    {"PrimarySurface", &StandInFaults::refusePrimarySurface,
     "tvstatic: cannot create the primary surface with one back buffer\n", true},
    {"BackBuffer", &StandInFaults::refuseBackBuffer,
     "tvstatic: cannot get the back buffer of the primary surface\n", true},
    {"PixelFormat", &StandInFaults::reportRgb555,
     "tvstatic: the display mode 320 x 240 x 16 is not RGB 5-6-5\n", true},
    {"WorkSurface", &StandInFaults::refuseSystemMemorySurfaces,
     "tvstatic: cannot create the 320 x 240 work surface in system memory\n", true},
};

void PrintTo(const StartupFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartupFailure : public ProgramTest, public ::testing::WithParamInterface<StartupFailureCase>
{
};

TEST_P(StartupFailure, ShowsOneBoxAndExitsWithCodeOne)
{
    const StartupFailureCase& c = GetParam();
    std::vector<std::string> events;
    g_standInTrace = RecordEventNames(events);
    g_standInFaults.*c.fault = true;
    // A program that wrongly went on into the main loop would take this quit request in its
    // first pass and end with 99, instead of running for ever.
    PostQuitMessage(99);

    testing::internal::CaptureStderr();
    char commandLine[] = "";
    const int exitCode = WinMain(nullptr, nullptr, commandLine, SW_SHOWDEFAULT);
    const std::string stderrText = testing::internal::GetCapturedStderr();

    EXPECT_EQ(exitCode, STARTUP_FAILED_EXIT_CODE);
    EXPECT_EQ(stderrText, c.line);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(std::count(events.begin(), events.end(), "MessageBox"), 1);
    // The box comes last, after the mode is restored and the device let go.
    EXPECT_EQ(events.back(), "MessageBox");
    const auto released = std::find(events.begin(), events.end(), "ReleaseDevice");
    EXPECT_EQ(released != events.end(), c.deviceMade);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ReleaseDeviceWithLiveSurfaces"), 0);
    // Nothing after the failed step was made: no glyphs, no frame.
    EXPECT_TRUE(std::all_of(g_glyphs.begin(), g_glyphs.end(),
                            [](const IDirectDrawSurface7* slot) { return slot == nullptr; }));
}

std::string CaseName(const ::testing::TestParamInfo<StartupFailureCase>& testCase)
{
    return testCase.param.name;
}

INSTANTIATE_TEST_SUITE_P(EachStep, StartupFailure, ::testing::ValuesIn(CASES), CaseName);

using Startup = ProgramTest;

TEST_F(Startup, ShowsNoBoxAndWritesNothingWhenAllIsThere)
{
    HeadlessScript script;
    script.maxPasses = 2;
    testing::internal::CaptureStderr();
    const HeadlessResult result = RunProgram(script);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.passes, 2u);
    EXPECT_TRUE(result.messageBoxes.empty());
}

} // namespace
