// The program suite's reruns with a forced path: the one active path is the forced one, so the
// smoothing, the table fill, the generator and the frame all take it.
#include "support/program_fixture.h"

#include "noise/vector_paths.h"

#include <cstdlib>

namespace
{

using ForcedPaths = ProgramTest;

TEST_F(ForcedPaths, EveryStepTakesTheForcedPath)
{
    const char* forced = std::getenv("TVSTATIC_TEST_FORCE_PATHS");
    VectorPath expected = DefaultVectorPath();
    if (forced != nullptr)
    {
        const VectorPathRow* row = FindForcedPath(forced);
        ASSERT_NE(row, nullptr) << forced;
        expected = row->path;
    }
    EXPECT_EQ(ActiveVectorPath(), expected) << VectorPathTestName(ActiveVectorPath());
}

} // namespace
