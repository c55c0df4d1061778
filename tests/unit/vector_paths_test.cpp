// The one choice of path: the fastest supported one by default, a missing one refused, and the
// composition's row copy following it like the smoothing and the table fill.
#include "support/program_fixture.h"

#include "noise/compose.h"
#include "noise/vector_paths.h"

namespace
{

constexpr VectorPath EVERY_PATH[] = {VectorPath::PLAIN,       VectorPath::SCALAR,
                                     VectorPath::SSE2,        VectorPath::AVX2,
                                     VectorPath::AVX2_LEVELS, VectorPath::AVX512_LEVELS};

TEST(VectorPathChoice, TakesTheFastestSupportedPathAndRefusesMissingOnes)
{
    const VectorPath before = ActiveVectorPath();
    EXPECT_TRUE(VectorPathSupported(VectorPath::PLAIN));
    EXPECT_TRUE(VectorPathSupported(VectorPath::SCALAR));
    // The frame on levels wherever AVX2 is, in AVX-512BW registers where that is too.
    EXPECT_EQ(before, DefaultVectorPath());
    for (VectorPath path : EVERY_PATH)
    {
        ASSERT_TRUE(SetVectorPath(VectorPath::PLAIN));
        EXPECT_EQ(SetVectorPath(path), VectorPathSupported(path));
        EXPECT_EQ(ActiveVectorPath(), VectorPathSupported(path) ? path : VectorPath::PLAIN);
    }
    SetVectorPath(before);
}

// The row copy was once chosen by a function static of its own, so that a forced path never
// reached it.
TEST(VectorPathChoice, TheRowCopyIsTheVectorOneOnTheAvx2PathsAloneAndFollowsTheSetPath)
{
    const VectorPath before = ActiveVectorPath();
    for (VectorPath path : EVERY_PATH)
    {
        if (!SetVectorPath(path))
            continue;
        SCOPED_TRACE(VectorPathTestName(path));
        EXPECT_EQ(RowCopyFor(ActiveVectorPath()), ExpectedRowCopy(path));
    }
    SetVectorPath(before);
}

} // namespace
