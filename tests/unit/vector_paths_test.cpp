// The one choice of path: the fastest supported one by default, a missing one refused, and the
// frame on levels exactly where the processor has AVX2.
#include "support/program_fixture.h"

#include "noise/vector_paths.h"

namespace
{

TEST(VectorPathChoice, TakesTheFastestSupportedPathAndRefusesMissingOnes)
{
    const VectorPath before = ActiveVectorPath();
    EXPECT_TRUE(VectorPathSupported(VectorPath::PLAIN));
    EXPECT_TRUE(VectorPathSupported(VectorPath::SCALAR));
    // The frame on levels wherever AVX2 is, in AVX-512BW registers where that is too.
    EXPECT_EQ(before, DefaultVectorPath());
    for (VectorPath path : EVERY_VECTOR_PATH)
    {
        ASSERT_TRUE(SetVectorPath(VectorPath::PLAIN));
        EXPECT_EQ(SetVectorPath(path), VectorPathSupported(path));
        EXPECT_EQ(ActiveVectorPath(), VectorPathSupported(path) ? path : VectorPath::PLAIN);
    }
    SetVectorPath(before);
}

// The table names every path once, and the AVX2 forms (the frame on levels among them) belong
// to the two paths of AVX2 processors alone.
TEST(VectorPathChoice, TheTableNamesEveryPathAndOnlyAvx2AndAvx512HaveAvx2)
{
    ASSERT_EQ(VECTOR_PATH_COUNT, 5u);
    for (VectorPath path : EVERY_VECTOR_PATH)
    {
        SCOPED_TRACE(VectorPathTestName(path));
        EXPECT_NE(VectorPathTestName(path), "Unknown");
        EXPECT_EQ(PathHasAvx2(path), path == VectorPath::AVX2 || path == VectorPath::AVX512);
    }
}

} // namespace
