// Whole runs of the program: start-up, one frame and one message per pass, the exit codes and
// the shutdown order.
#include "support/program_fixture.h"

#include "platform/stand_in.h"
#include "tuner/tuner.h"

#include <string>
#include <vector>

namespace
{

using MainLoop = ProgramTest;

TEST_F(MainLoop, EscapeEndsWithCodeZeroAfterOneMoreFrame)
{
    HeadlessScript script;
    script.keys = {{3, VK_ESCAPE}};
    const HeadlessResult result = RunProgram(script);
    EXPECT_EQ(result.exitCode, 0);
    // Escape is posted at the start of pass 3 and removed by its peek; the quit message it
    // posts is removed by the peek of pass 4.
    EXPECT_EQ(result.passes, 5u);
}

TEST_F(MainLoop, PassesRunOutWithCodeZero)
{
    HeadlessScript script;
    script.maxPasses = 7;
    const HeadlessResult result = RunProgram(script);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.passes, 7u);
}

} // namespace
