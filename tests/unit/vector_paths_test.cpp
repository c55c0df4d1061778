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
    // The frame on levels wherever AVX2 is, in AVX-512BW registers where that is too, in wasm
    // SIMD128 registers in a wasm build and in NEON registers on 64-bit ARM.
    EXPECT_EQ(before, DefaultVectorPath());
    for (VectorPath path : EVERY_VECTOR_PATH)
    {
        ASSERT_TRUE(SetVectorPath(VectorPath::PLAIN));
        EXPECT_EQ(SetVectorPath(path), VectorPathSupported(path));
        EXPECT_EQ(ActiveVectorPath(), VectorPathSupported(path) ? path : VectorPath::PLAIN);
    }
    SetVectorPath(before);
}

// The table names every path once; the AVX2 forms belong to the two paths of AVX2 processors
// alone, and the frame on levels to those, the wasm build's SIMD128 and the ARM build's NEON.
TEST(VectorPathChoice, TheTableNamesEveryPathAndOnlyAvx2AndAvx512HaveAvx2)
{
    ASSERT_EQ(VECTOR_PATH_COUNT, 7u);
    for (VectorPath path : EVERY_VECTOR_PATH)
    {
        SCOPED_TRACE(VectorPathTestName(path));
        EXPECT_NE(VectorPathTestName(path), "Unknown");
        const bool avx2 = path == VectorPath::AVX2 || path == VectorPath::AVX512;
        EXPECT_EQ(PathHasAvx2(path), avx2);
        EXPECT_EQ(PathRunsOnLevels(path),
                  avx2 || path == VectorPath::SIMD128 || path == VectorPath::NEON);
    }
}

// Neither a wasm nor an ARM build has a probe: SIMD128 and NEON are there exactly when the build
// carries them, each alone among the vector sets.
TEST(VectorPathChoice, Simd128AndNeonAreSupportedExactlyInBuildsThatCarryThem)
{
    EXPECT_EQ(VectorPathSupported(VectorPath::SIMD128), BUILD_HAS_SIMD128);
    EXPECT_FALSE(BUILD_HAS_SIMD128 && (BUILD_HAS_SSE2 || BUILD_HAS_AVX2 || BUILD_HAS_NEON));
    EXPECT_EQ(VectorPathSupported(VectorPath::NEON), BUILD_HAS_NEON);
    EXPECT_FALSE(BUILD_HAS_NEON && (BUILD_HAS_SSE2 || BUILD_HAS_AVX2));
}

} // namespace
