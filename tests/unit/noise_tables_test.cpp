// The noise tables: which draw makes which word, the boundary between grey noise and the dark
// tail, and the number of draws the fill takes (the bulk fill against the word-by-word one on
// every path is bulk_fill_test.cpp's).
#include "support/program_fixture.h"
#include "support/program_state.h"

#include "noise/noise_tables.h"
#include "noise/random.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace
{

using NoiseTables = ProgramTest;

constexpr std::uint32_t START_UP_FILL_DRAWS = 1132800;
constexpr Pixel565 DARK_WORDS[3] = {0x0000, 0x0820, 0x1040};

bool IsGrey(Pixel565 word)
{
    return word % GREY_STEP == 0 && word / GREY_STEP < 32;
}

bool IsDark(Pixel565 word)
{
    return std::find(std::begin(DARK_WORDS), std::end(DARK_WORDS), word) != std::end(DARK_WORDS);
}

TEST_F(NoiseTables, SeedOf4357GivesTheKnownFirstWords)
{
    SeedRandom(4357);
    BuildNoiseTables();
    const NoiseTable& table = g_noiseTables[0];
    EXPECT_EQ(table[0], 0xAD55);
    EXPECT_EQ(table[1], 0x528A);
    // A step draws its uniform word before its dark word.
    EXPECT_EQ(table[76800], 0x0000);
    EXPECT_EQ(table[76801], 0x0820);
}

// Every word as the layout places it, from an independent draw stream: in tables 0 to 2 step j
// makes three draws, the uniform word of word j and the dark word of word j + d; a word from
// the boundary s on keeps the dark word of step i - d, every word below s the uniform word of
// step i, which comes later than any dark write that lands there.
TEST_F(NoiseTables, EveryWordComesFromTheDrawsTheLayoutAssignsIt)
{
    constexpr std::uint32_t SEED = 1700000000;
    std::mt19937 reference = LibraryTwisterSeededLike1998(SEED);
    std::vector<std::uint32_t> draws(START_UP_FILL_DRAWS);
    for (auto& draw : draws)
        draw = static_cast<std::uint32_t>(reference());

    SeedRandom(SEED);
    BuildNoiseTables();

    auto grey = [&](std::size_t draw) {
        return static_cast<Pixel565>((draws[draw] & 31u) * GREY_STEP);
    };
    auto dark = [&](std::size_t draw) {
        const std::uint32_t v = ((draws[draw] & 0x40u) + (draws[draw + 1] & 0x40u)) >> 1;
        return static_cast<Pixel565>((v * GREY_STEP) & 0xFFFFu);
    };
    std::size_t firstDraw = 0;
    for (int level = 0; level < NOISE_TABLE_COUNT; ++level)
    {
        SCOPED_TRACE(level);
        const auto s = static_cast<std::size_t>(NOISE_UNIFORM_WORDS[level]);
        const std::size_t d = NOISE_TABLE_WORDS - s;
        const std::size_t drawsPerStep = d == 0 ? 1 : 3;
        const NoiseTable& table = g_noiseTables[static_cast<std::size_t>(level)];
        int wrong = 0;
        for (std::size_t i = 0; i < NOISE_TABLE_WORDS; ++i)
        {
            const Pixel565 expected =
                i < s ? grey(firstDraw + drawsPerStep * i) : dark(firstDraw + 3 * (i - d) + 1);
            if (table[i] != expected && ++wrong <= 5)
                ADD_FAILURE() << "word " << i << " is " << table[i] << ", expected " << expected;
        }
        EXPECT_EQ(wrong, 0);
        firstDraw += drawsPerStep * s;
    }
    EXPECT_EQ(firstDraw, START_UP_FILL_DRAWS);
}

TEST_F(NoiseTables, GreyBelowTheBoundaryAndOnlyDarkFromIt)
{
    for (std::uint32_t seed : {4357u, 99u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        BuildNoiseTables();
        for (int level = 0; level < NOISE_TABLE_COUNT; ++level)
        {
            SCOPED_TRACE(level);
            const NoiseTable& table = g_noiseTables[static_cast<std::size_t>(level)];
            const int s = NOISE_UNIFORM_WORDS[level];
            std::array<int, 32> greyCounts{};
            std::array<int, 3> darkCounts{};
            int notGrey = 0;
            int notDark = 0;
            for (int i = 0; i < NOISE_TABLE_WORDS; ++i)
            {
                const Pixel565 word = table[static_cast<std::size_t>(i)];
                if (i < s)
                {
                    // Grey words include 0x0000 but never the two tinted dark words.
                    notGrey += IsGrey(word) ? 0 : 1;
                    if (IsGrey(word))
                        ++greyCounts[word / GREY_STEP];
                }
                else
                {
                    notDark += IsDark(word) ? 0 : 1;
                    for (std::size_t k = 0; k < 3; ++k)
                        darkCounts[k] += word == DARK_WORDS[k] ? 1 : 0;
                }
            }
            EXPECT_EQ(notGrey, 0);
            EXPECT_EQ(notDark, 0);
            EXPECT_EQ(std::count(table.begin(), table.end(), Pixel565{0xFFFF}), 0);
            // Every grey level is about equally common: 1/32 of the uniform words each.
            for (int g = 0; g < 32; ++g)
                EXPECT_NEAR(greyCounts[static_cast<std::size_t>(g)], s / 32.0, s / 32.0 * 0.1)
                    << "grey " << g;
            const int tail = NOISE_TABLE_WORDS - s;
            if (tail > 0)
            {
                // 1 : 2 : 1, within a few standard deviations of a tail of 19,200 or more.
                EXPECT_NEAR(darkCounts[0], tail / 4.0, tail * 0.02);
                EXPECT_NEAR(darkCounts[1], tail / 2.0, tail * 0.02);
                EXPECT_NEAR(darkCounts[2], tail / 4.0, tail * 0.02);
            }
        }
    }
}

TEST_F(NoiseTables, FillTakesExactlyTheStartUpDraws)
{
    constexpr std::uint32_t SEED = 31337;
    SeedRandom(SEED);
    BuildNoiseTables();
    const GeneratorSnapshot afterFill = GeneratorSnapshot::Now();

    SeedRandom(SEED);
    for (std::uint32_t draw = 0; draw < START_UP_FILL_DRAWS; ++draw)
        NextRandom();
    EXPECT_EQ(afterFill, GeneratorSnapshot::Now());
}

TEST_F(NoiseTables, NeverSeededGeneratorFillsAsSeededWith4357)
{
    BuildNoiseTables();
    EXPECT_EQ(g_noiseTables[0][0], 0xAD55);
    EXPECT_EQ(g_noiseTables[0][1], 0x528A);
}

} // namespace
