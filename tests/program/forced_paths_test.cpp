// The program suite's reruns with a forced path: the one active path is the forced one, so the
// smoothing, the table fill and the composition's row copy all take it.
#include "support/program_fixture.h"

#include "noise/compose.h"
#include "noise/vector_paths.h"

#include <cstdlib>
#include <string>

namespace
{

using ForcedPaths = ProgramTest;

TEST_F(ForcedPaths, EveryStepTakesTheForcedPath)
{
    const char* forced = std::getenv("TVSTATIC_TEST_FORCE_PATHS");
    VectorPath expected = DefaultVectorPath();
    if (forced != nullptr)
    {
        const std::string name = forced;
        expected = name == "sse2"            ? VectorPath::SSE2
                   : name == "avx2"          ? VectorPath::AVX2
                   : name == "avx2_levels"   ? VectorPath::AVX2_LEVELS
                   : name == "avx512_levels" ? VectorPath::AVX512_LEVELS
                                             : VectorPath::PLAIN;
    }
    EXPECT_EQ(ActiveVectorPath(), expected) << VectorPathTestName(ActiveVectorPath());
    // The row copy once ignored a forced path and stayed the AVX2 one.
    EXPECT_EQ(RowCopyFor(ActiveVectorPath()), ExpectedRowCopy(expected));
}

} // namespace
