// The generator: MT19937 with its 1998 seeding, and the default seed of a generator that was
// never seeded.
#include "support/program_fixture.h"

#include "noise/random.h"

#include <array>

namespace
{

using Random = ProgramTest;

constexpr std::array<std::uint32_t, 5> FIRST_OUTPUTS_OF_4357 = {
    3510405877u, 4290933890u, 2191955339u, 564929546u, 152112058u};

TEST_F(Random, SeedOf4357GivesTheReferenceOutputs)
{
    SeedRandom(4357);
    for (std::uint32_t expected : FIRST_OUTPUTS_OF_4357)
        EXPECT_EQ(NextRandom(), expected);
}

TEST_F(Random, NeverSeededGeneratorSeedsItselfWith4357)
{
    EXPECT_EQ(g_randomIndex, RANDOM_UNSEEDED);
    for (std::uint32_t expected : FIRST_OUTPUTS_OF_4357)
        EXPECT_EQ(NextRandom(), expected);
}

TEST_F(Random, StateRegeneratesOnDraw625)
{
    SeedRandom(12345);
    EXPECT_EQ(g_randomIndex, RANDOM_STATE_WORDS);
    NextRandom();
    EXPECT_EQ(g_randomIndex, 1);
    for (int draw = 2; draw <= 624; ++draw)
        NextRandom();
    EXPECT_EQ(g_randomIndex, 624);
    const std::uint32_t wordBefore = g_randomState[0];
    NextRandom();
    EXPECT_EQ(g_randomIndex, 1);
    EXPECT_NE(g_randomState[0], wordBefore);
}

TEST_F(Random, SeedingIsTheMultiplicativeSequence)
{
    SeedRandom(1);
    EXPECT_EQ(g_randomState[0], 1u);
    EXPECT_EQ(g_randomState[1], 69069u);
    EXPECT_EQ(g_randomState[2], 69069u * 69069u);
}

TEST_F(Random, MatchesTheLibraryTwisterAcrossRegenerations)
{
    // Three regenerations and a little more: every stretch of the recurrence, the draws 624
    // and 625 on both sides of a regeneration, and a seed with every bit set.
    for (std::uint32_t seed : {4357u, 1u, 1700000000u, 0x80000000u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(seed);
        std::mt19937 reference = LibraryTwisterSeededLike1998(seed);
        SeedRandom(seed);
        for (int draw = 1; draw <= 3 * RANDOM_STATE_WORDS + 5; ++draw)
        {
            const auto expected = static_cast<std::uint32_t>(reference());
            const std::uint32_t actual = NextRandom();
            ASSERT_EQ(actual, expected) << "draw " << draw;
        }
    }
}

TEST_F(Random, ReferenceLoadedLikeThe1998CodeGivesItsPublishedOutputs)
{
    // Checks the reference itself before it is trusted for later draws.
    std::mt19937 reference = LibraryTwisterSeededLike1998(4357);
    for (std::uint32_t expected : FIRST_OUTPUTS_OF_4357)
        EXPECT_EQ(static_cast<std::uint32_t>(reference()), expected);
}

TEST_F(Random, FirstDrawAfterTheStartUpFillMatchesTheReference)
{
    // The start-up fill takes 1,132,800 numbers; the first frame's first draw is the next.
    constexpr int START_UP_FILL_DRAWS = 1132800;
    std::mt19937 reference = LibraryTwisterSeededLike1998(4357);
    reference.discard(START_UP_FILL_DRAWS);
    SeedRandom(4357);
    for (int draw = 0; draw < START_UP_FILL_DRAWS; ++draw)
        NextRandom();
    for (int draw = 0; draw < 3; ++draw)
        EXPECT_EQ(NextRandom(), static_cast<std::uint32_t>(reference()));
}

} // namespace
