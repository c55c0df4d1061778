// The generator: MT19937 with its 1998 seeding, and the default seed of a generator that was
// never seeded.
#include "support/program_fixture.h"

#include "noise/random.h"

#include <array>

namespace
{

using Random = ProgramTest;

constexpr std::array<std::uint32_t, 5> FIRST_OUTPUTS_OF_4357 = {3510405877u, 4290933890u,
                                                                2191955339u, 564929546u,
                                                                152112058u};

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

} // namespace
