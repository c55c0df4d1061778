// The frame on levels against the frame on words: the level tables, the ring check, and the
// smoothing from the level sums giving the plain loop's words on every path, pitch and start.
#include "support/program_fixture.h"

#include "noise/compose.h"
#include "noise/noise_tables.h"
#include "noise/random.h"
#include "noise/smooth.h"
#include "noise/smooth_levels.h"
#include "noise/static_area.h"
#include "noise/vector_paths.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
constexpr int GUARD_WORDS = 48;
constexpr Pixel565 GUARD = 0xBEEF;
constexpr Pixel565 WHITE_GREY = 0xFFDF; // grey 31, the brightest table word

// A surface `shift` words off its natural alignment, with guard words on both sides. Outside
// rows 0 to 239, columns 0 to 319 every word is GUARD.
struct LevelTestSurface
{
    int pitch;
    int shift;
    std::vector<Pixel565> words;

    LevelTestSurface(int pitchPixels, int shiftWords)
        : pitch(pitchPixels), shift(shiftWords),
          words(static_cast<std::size_t>(2 * GUARD_WORDS + shiftWords + HEIGHT * pitchPixels),
                GUARD)
    {
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                At(x, y) = 0;
    }

    Pixel565* Pixels() { return words.data() + GUARD_WORDS + shift; }
    Pixel565& At(int x, int y) { return Pixels()[y * pitch + x]; }
};

// Where two surfaces first differ, or "" when they match word for word, guards included.
std::string FirstDifference(const LevelTestSurface& got, const LevelTestSurface& want)
{
    for (std::size_t i = 0; i < got.words.size(); ++i)
    {
        if (got.words[i] == want.words[i])
            continue;
        const long offset = static_cast<long>(i) - GUARD_WORDS - got.shift;
        char text[96];
        std::snprintf(text, sizeof(text), "word %ld (x %ld, y %ld): got 0x%04X want 0x%04X", offset,
                      offset % got.pitch, offset / got.pitch, got.words[i], want.words[i]);
        return text;
    }
    return "";
}

// A random table word: a grey or one of the three dark words.
Pixel565 RandomTableWord(std::mt19937& random)
{
    constexpr Pixel565 DARK[] = {0x0000, 0x0820, 0x1040};
    const auto pick = static_cast<std::uint32_t>(random() % 35u);
    return pick < 32 ? static_cast<Pixel565>(pick * GREY_STEP) : DARK[pick - 32];
}

void FillRing(LevelTestSurface& surface, Pixel565 word)
{
    for (int x = 0; x < WIDTH; ++x)
        surface.At(x, 0) = surface.At(x, HEIGHT - 1) = word;
    for (int y = 0; y < HEIGHT; ++y)
        surface.At(0, y) = surface.At(WIDTH - 1, y) = word;
}

void FillRingWithTableWords(LevelTestSurface& surface, std::mt19937& random)
{
    for (int x = 0; x < WIDTH; ++x)
    {
        surface.At(x, 0) = RandomTableWord(random);
        surface.At(x, HEIGHT - 1) = RandomTableWord(random);
    }
    for (int y = 0; y < HEIGHT; ++y)
    {
        surface.At(0, y) = RandomTableWord(random);
        surface.At(WIDTH - 1, y) = RandomTableWord(random);
    }
}

struct GeneratorState
{
    std::array<std::uint32_t, RANDOM_STATE_WORDS> words;
    int index;

    bool operator==(const GeneratorState&) const = default;
};

GeneratorState CurrentGenerator()
{
    return {g_randomState, g_randomIndex};
}

using LevelTables = VectorPathTest;

// The level tables are the word tables' levels, whatever they held before, on every path, and
// filling them takes no draw. Every table word has the quarter its level promises.
TEST_P(LevelTables, AreTheWordTablesLevelsAndTakeNoDraws)
{
    for (std::uint32_t seed : {4357u, 1u, 1700000000u})
    {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        BuildNoiseTablesReference();
        const GeneratorState afterReference = CurrentGenerator();
        for (auto& table : g_levelTables)
            table.fill(0xFF);
        SeedRandom(seed);
        BuildNoiseTables();
        EXPECT_EQ(CurrentGenerator(), afterReference);
        for (std::size_t level = 0; level < NOISE_TABLE_COUNT; ++level)
        {
            int wrongLevels = 0;
            int wrongQuarters = 0;
            for (std::size_t i = 0; i < NOISE_TABLE_WORDS; ++i)
            {
                const Pixel565 word = g_noiseTables[level][i];
                wrongLevels += g_levelTables[level][i] != (word >> 13) ? 1 : 0;
                wrongQuarters += Quarter(word) != (word >> 13) * GREY_STEP ? 1 : 0;
            }
            EXPECT_EQ(wrongLevels, 0) << "table " << level;
            EXPECT_EQ(wrongQuarters, 0) << "table " << level;
        }
    }
}

class FrameOnLevels : public VectorPathTest
{
  protected:
    void SetUp() override
    {
        VectorPathTest::SetUp();
        SeedRandom(4357);
        BuildNoiseTables();
    }

    // Composes and smooths `start` as RenderFrame does on levels, from generator state `seed`,
    // and once on words with the plain loop: the same words everywhere and the same generator
    // state after.
    void ExpectFrameAsOnWords(const LevelTestSurface& start, int level, std::uint32_t seed)
    {
        const auto table = static_cast<std::size_t>(level);
        LevelTestSurface words = start;
        SeedRandom(seed);
        ComposeStatic(words.Pixels(), words.pitch, g_noiseTables[table]);
        SmoothStaticReference(words.Pixels(), words.pitch);
        const GeneratorState afterWords = CurrentGenerator();

        LevelTestSurface levels = start;
        SeedRandom(seed);
        ASSERT_TRUE(LoadRingLevels(levels.Pixels(), levels.pitch));
        ComposeStaticLevels(g_levelTables[table]);
        SmoothStaticLevels(levels.Pixels(), levels.pitch);
        EXPECT_EQ(CurrentGenerator(), afterWords);
        EXPECT_EQ(FirstDifference(levels, words), "");
    }

    // `start` smoothed from its levels (as a frame whose composed rows held these words) and by
    // the plain loop: the same words.
    void ExpectLevelsSmoothAsWords(const LevelTestSurface& start)
    {
        LevelTestSurface words = start;
        SmoothStaticReference(words.Pixels(), words.pitch);
        LevelTestSurface levels = start;
        ASSERT_TRUE(LoadSurfaceLevels(levels.Pixels(), levels.pitch));
        SmoothStaticLevels(levels.Pixels(), levels.pitch);
        EXPECT_EQ(FirstDifference(levels, words), "");
    }
};

TEST_P(FrameOnLevels, GivesTheWordFramesWordsForEveryLevelSeedPitchAndStart)
{
    struct Layout
    {
        int pitch;
        int shift;
    };
    const Layout layouts[] = {{320, 0}, {320, 1}, {321, 0}, {336, 3}, {352, 0},
                              {352, 7}, {512, 1}, {640, 0}, {640, 15}};
    std::mt19937 random(18u);
    for (const Layout layout : layouts)
        for (int level = 0; level < NOISE_TABLE_COUNT; ++level)
            for (std::uint32_t seed : {4357u, 1700000000u, 0xFFFFFFFFu})
            {
                SCOPED_TRACE(testing::Message()
                             << "pitch " << layout.pitch << " shift " << layout.shift << " level "
                             << level << " seed " << seed);
                LevelTestSurface surface(layout.pitch, layout.shift);
                // The program's cleared ring, and a ring of table words, which passes the check
                // too.
                ExpectFrameAsOnWords(surface, level, seed);
                FillRingWithTableWords(surface, random);
                ExpectFrameAsOnWords(surface, level, seed);
                if (HasFailure())
                    return;
            }
}

// Word tables written by anything but BuildNoiseTables (here every table word there is, in
// runs) take their levels from MakeLevelTables, and the frames on levels follow them.
TEST_P(FrameOnLevels, FollowsWordTablesWrittenElsewhereOnceTheirLevelsAreMade)
{
    std::mt19937 random(5u);
    for (auto& table : g_noiseTables)
    {
        std::size_t i = 0;
        while (i < table.size())
        {
            const Pixel565 word = RandomTableWord(random);
            const std::size_t end = std::min(table.size(), i + 1 + random() % 40u);
            for (; i < end; ++i)
                table[i] = word;
        }
    }
    MakeLevelTables();
    LevelTestSurface surface(336, 5);
    FillRingWithTableWords(surface, random);
    for (int level = 0; level < NOISE_TABLE_COUNT; ++level)
    {
        SCOPED_TRACE(testing::Message() << "level " << level);
        ExpectFrameAsOnWords(surface, level, 31u);
    }
}

// Frames follow each other over one surface, each composed over the last one's result.
TEST_P(FrameOnLevels, GivesTheWordFramesWordsFrameAfterFrame)
{
    LevelTestSurface words(320, 0);
    LevelTestSurface levels = words;
    SeedRandom(77);
    for (int frame = 0; frame < 40; ++frame)
    {
        const auto table = static_cast<std::size_t>(frame % NOISE_TABLE_COUNT);
        const GeneratorState before = CurrentGenerator();
        ComposeStatic(words.Pixels(), words.pitch, g_noiseTables[table]);
        SmoothStaticReference(words.Pixels(), words.pitch);
        const GeneratorState afterWords = CurrentGenerator();
        g_randomState = before.words;
        g_randomIndex = before.index;
        ASSERT_TRUE(LoadRingLevels(levels.Pixels(), levels.pitch));
        ComposeStaticLevels(g_levelTables[table]);
        SmoothStaticLevels(levels.Pixels(), levels.pitch);
        ASSERT_EQ(CurrentGenerator(), afterWords);
        ASSERT_EQ(FirstDifference(levels, words), "") << "frame " << frame;
    }
}

// One bright pixel in a black field, at the edges of the 32- and 64-row strips, of the register
// quarters and of the 16-column blocks, and a field that is bright throughout, ring included.
TEST_P(FrameOnLevels, SmoothsTheBrightFixturesAsTheWords)
{
    const int rows[] = {1,  2,  16, 17,  31,  32,  33,  34,  48,  49,  64,
                        65, 66, 97, 128, 129, 193, 224, 225, 226, 237, 238};
    const int columns[] = {1, 2, 15, 16, 17, 18, 64, 65, 302, 303, 304, 317, 318};
    for (int y : rows)
        for (int x : columns)
        {
            SCOPED_TRACE(testing::Message() << "pixel at x " << x << ", y " << y);
            LevelTestSurface surface(320, 0);
            surface.At(x, y) = WHITE_GREY;
            ExpectLevelsSmoothAsWords(surface);
        }
    LevelTestSurface white(336, 1);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            white.At(x, y) = WHITE_GREY;
    SCOPED_TRACE("all 0xFFDF");
    ExpectLevelsSmoothAsWords(white);
}

// A ring word whose quarter is not its level x 0x0841 (0x2000 quarters to 0x0800, 0xF800 to
// 0x3800, 0x001F to 0x0007) fails the check, which keeps the frame on words. The check is on the
// quarter: 0x0003 and 0xFFFF pass it, and the frame on levels over them is still exact.
TEST_P(FrameOnLevels, TheRingCheckPassesExactlyTheRingsWhoseQuartersAreLevels)
{
    struct Spot
    {
        int x;
        int y;
    };
    const Spot spots[] = {{0, 0}, {5, 0}, {319, 0}, {0, 120}, {319, 238}, {160, 239}};
    for (const Spot spot : spots)
        for (Pixel565 word : {Pixel565{0x2000}, Pixel565{0xF800}, Pixel565{0x001F},
                              Pixel565{0x0003}, Pixel565{0xFFFF}})
        {
            SCOPED_TRACE(testing::Message() << "ring word 0x" << std::hex << word << std::dec
                                            << " at x " << spot.x << ", y " << spot.y);
            LevelTestSurface surface(320, 0);
            FillRing(surface, WHITE_GREY);
            surface.At(spot.x, spot.y) = word;
            const bool hasLevel = Quarter(word) == (word >> 13) * GREY_STEP;
            EXPECT_EQ(LoadRingLevels(surface.Pixels(), surface.pitch), hasLevel);
            if (hasLevel)
                ExpectFrameAsOnWords(surface, 2, 9);
        }
}

std::string PathName(const ::testing::TestParamInfo<VectorPath>& param)
{
    return VectorPathTestName(param.param);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, LevelTables,
                         ::testing::Values(VectorPath::PLAIN, VectorPath::SCALAR, VectorPath::SSE2,
                                           VectorPath::AVX2, VectorPath::AVX2_LEVELS,
                                           VectorPath::AVX512_LEVELS),
                         PathName);
INSTANTIATE_TEST_SUITE_P(EveryPath, FrameOnLevels,
                         ::testing::Values(VectorPath::PLAIN, VectorPath::SCALAR, VectorPath::SSE2,
                                           VectorPath::AVX2, VectorPath::AVX2_LEVELS,
                                           VectorPath::AVX512_LEVELS),
                         PathName);

} // namespace
