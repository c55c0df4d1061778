// The frame on levels against the frame on words: the ring check, the table check, and the
// smoothing from the level sums giving the plain loop's words on every path, pitch and start.
#include "support/guarded_surface.h"
#include "support/program_fixture.h"
#include "support/program_state.h"

#include "display/display.h"
#include "noise/compose.h"
#include "noise/frame.h"
#include "noise/levels.h"
#include "noise/noise_tables.h"
#include "noise/random.h"
#include "noise/smooth.h"
#include "noise/static_area.h"
#include "noise/vector_paths.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr Pixel565 GUARD = 0xBEEF;
constexpr Pixel565 WHITE_GREY = 0xFFDF; // grey 31, the brightest table word

// A surface `shift` words off its natural alignment, rows 0 to 239, columns 0 to 319 cleared,
// and every other word (guards and spare words) GUARD.
GuardedSurface ClearedSurface(int pitch, int shift)
{
    GuardedSurface surface(pitch, shift, GUARD);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            surface.At(x, y) = 0;
    return surface;
}

// A random table word: a grey or one of the three dark words.
Pixel565 RandomTableWord(std::mt19937& random)
{
    constexpr Pixel565 DARK[] = {0x0000, 0x0820, 0x1040};
    const auto pick = static_cast<std::uint32_t>(random() % 35u);
    return pick < 32 ? static_cast<Pixel565>(pick * GREY_STEP) : DARK[pick - 32];
}

void FillRing(GuardedSurface& surface, Pixel565 word)
{
    for (int x = 0; x < SCREEN_WIDTH; ++x)
        surface.At(x, 0) = surface.At(x, SCREEN_HEIGHT - 1) = word;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        surface.At(0, y) = surface.At(SCREEN_WIDTH - 1, y) = word;
}

void FillRingWithTableWords(GuardedSurface& surface, std::mt19937& random)
{
    for (int x = 0; x < SCREEN_WIDTH; ++x)
    {
        surface.At(x, 0) = RandomTableWord(random);
        surface.At(x, SCREEN_HEIGHT - 1) = RandomTableWord(random);
    }
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
    {
        surface.At(0, y) = RandomTableWord(random);
        surface.At(SCREEN_WIDTH - 1, y) = RandomTableWord(random);
    }
}

// The ring check, then the level sums of the words in rows 1 to 238, columns 1 to 318 of a
// surface, as if a frame had composed them; true when every word of rows 0 to 239, columns 0 to
// 319 has its level.
bool LoadSurfaceLevels(GuardedSurface& surface)
{
    if (!LoadRingLevels(surface.Pixels(), surface.pitch))
        return false;
    // The composed rows' levels from column 1 on, with room for the bytes a row add reads.
    constexpr int STRIDE = 336;
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(STATIC_LAST_ROW * STRIDE));
    std::uint32_t starts[STATIC_LAST_ROW];
    bool allHaveLevels = true;
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
    {
        const int row = (y - STATIC_FIRST_ROW) * STRIDE;
        starts[y - STATIC_FIRST_ROW] = static_cast<std::uint32_t>(row);
        for (int x = STATIC_FIRST_COLUMN; x < RING_LAST_COLUMN; ++x)
        {
            const Pixel565 word = surface.At(x, y);
            levels[static_cast<std::size_t>(row + x - STATIC_FIRST_COLUMN)] = LevelOfWord(word);
            allHaveLevels = allHaveLevels && WordHasLevel(word);
        }
    }
    WriteLevelSums(levels.data(), starts);
    return allHaveLevels;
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
    void ExpectFrameAsOnWords(const GuardedSurface& start, int level, std::uint32_t seed)
    {
        const auto table = static_cast<std::size_t>(level);
        GuardedSurface words = start;
        SeedRandom(seed);
        ComposeStatic(words.Pixels(), words.pitch, g_noiseTables[table]);
        SmoothStaticReference(words.Pixels(), words.pitch);
        const GeneratorSnapshot afterWords = GeneratorSnapshot::Now();

        GuardedSurface levels = start;
        SeedRandom(seed);
        const LevelTable* tableLevels = NoiseTableLevels(level);
        ASSERT_NE(tableLevels, nullptr);
        ASSERT_TRUE(LoadRingLevels(levels.Pixels(), levels.pitch));
        ComposeStaticLevels(*tableLevels);
        SmoothStaticLevels(levels.Pixels(), levels.pitch);
        EXPECT_EQ(GeneratorSnapshot::Now(), afterWords);
        EXPECT_EQ(FirstDifference(levels, words), "");
    }

    // `start` smoothed from its levels (as a frame whose composed rows held these words) and by
    // the plain loop: the same words.
    void ExpectLevelsSmoothAsWords(const GuardedSurface& start)
    {
        GuardedSurface words = start;
        SmoothStaticReference(words.Pixels(), words.pitch);
        GuardedSurface levels = start;
        ASSERT_TRUE(LoadSurfaceLevels(levels));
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
                GuardedSurface surface = ClearedSurface(layout.pitch, layout.shift);
                // The program's cleared ring, and a ring of table words, which passes the check
                // too.
                ExpectFrameAsOnWords(surface, level, seed);
                FillRingWithTableWords(surface, random);
                ExpectFrameAsOnWords(surface, level, seed);
                if (HasFailure())
                    return;
            }
}

// Tables of every table word there is, in runs, and of words the fill never makes but whose
// quarters are their levels (0x0003, 0xFFFF), have levels, and the frames on them are exact.
TEST_P(FrameOnLevels, FollowsAnyTableWhoseWordsHaveLevels)
{
    std::mt19937 random(5u);
    auto table = std::make_unique<NoiseTable>();
    for (int level = 0; level < NOISE_TABLE_COUNT; ++level)
    {
        std::size_t i = 0;
        while (i < table->size())
        {
            Pixel565 word = RandomTableWord(random);
            if (random() % 8u == 0)
                word = random() % 2u == 0 ? Pixel565{0x0003} : Pixel565{0xFFFF};
            const std::size_t end = std::min(table->size(), i + 1 + random() % 40u);
            for (; i < end; ++i)
                (*table)[i] = word;
        }
        SetNoiseTable(level, *table);
    }
    GuardedSurface surface = ClearedSurface(336, 5);
    FillRingWithTableWords(surface, random);
    for (int level = 0; level < NOISE_TABLE_COUNT; ++level)
    {
        SCOPED_TRACE(testing::Message() << "level " << level);
        ExpectFrameAsOnWords(surface, level, 31u);
    }
}

// The frame of `table` (reception level 2) from RenderStatic and from the plain loop on words:
// the same words and the same generator state after.
void ExpectRenderedAsOnWords(const NoiseTable& table)
{
    SetNoiseTable(2, table);
    // Slices from the start and the end of the table take in its first and last words.
    for (std::uint32_t seed : {9u, 4357u})
    {
        GuardedSurface words = ClearedSurface(SCREEN_WIDTH, 0);
        SeedRandom(seed);
        ComposeStatic(words.Pixels(), words.pitch, table);
        SmoothStaticReference(words.Pixels(), words.pitch);
        const GeneratorSnapshot afterWords = GeneratorSnapshot::Now();

        GuardedSurface frame = ClearedSurface(SCREEN_WIDTH, 0);
        SeedRandom(seed);
        RenderStatic(frame.Pixels(), frame.pitch, 2);
        EXPECT_EQ(GeneratorSnapshot::Now(), afterWords);
        EXPECT_EQ(FirstDifference(frame, words), "");
    }
}

// A table with a word whose quarter is not its level x 0x0841, anywhere in it, has no levels:
// RenderStatic composes its frames on words, and they are the plain loop's, on every path.
TEST_P(FrameOnLevels, RendersTablesWithAWordWithoutLevelOnWords)
{
    struct Spot
    {
        std::size_t word;
        Pixel565 value;
    };
    const Spot spots[] = {{0, 0x2000},      {1, 0xF800},      {76800, 0x001F},
                          {100000, 0x2000}, {153598, 0xF800}, {153599, 0x001F}};
    auto table = std::make_unique<NoiseTable>(g_noiseTables[2]);
    for (const Spot spot : spots)
    {
        SCOPED_TRACE(testing::Message()
                     << "word " << spot.word << " = 0x" << std::hex << spot.value);
        auto broken = std::make_unique<NoiseTable>(*table);
        (*broken)[spot.word] = spot.value;
        ExpectRenderedAsOnWords(*broken);
        EXPECT_EQ(NoiseTableLevels(2), nullptr);
    }
    // Every seventh word without a level, so that every composed row holds some.
    SCOPED_TRACE("every seventh word 0xF800");
    auto broken = std::make_unique<NoiseTable>(*table);
    for (std::size_t i = 0; i < broken->size(); i += 7)
        (*broken)[i] = 0xF800;
    ExpectRenderedAsOnWords(*broken);
    EXPECT_EQ(NoiseTableLevels(2), nullptr);
    // And the table as the fill made it has its levels again.
    SetNoiseTable(2, *table);
    EXPECT_NE(NoiseTableLevels(2), nullptr);
}

// Frames follow each other over one surface, each composed over the last one's result.
TEST_P(FrameOnLevels, GivesTheWordFramesWordsFrameAfterFrame)
{
    GuardedSurface words = ClearedSurface(SCREEN_WIDTH, 0);
    GuardedSurface levels = words;
    SeedRandom(77);
    for (int frame = 0; frame < 40; ++frame)
    {
        const int table = frame % NOISE_TABLE_COUNT;
        const GeneratorSnapshot before = GeneratorSnapshot::Now();
        ComposeStatic(words.Pixels(), words.pitch, g_noiseTables[static_cast<std::size_t>(table)]);
        SmoothStaticReference(words.Pixels(), words.pitch);
        const GeneratorSnapshot afterWords = GeneratorSnapshot::Now();
        before.Restore();
        ASSERT_TRUE(LoadRingLevels(levels.Pixels(), levels.pitch));
        ComposeStaticLevels(*NoiseTableLevels(table));
        SmoothStaticLevels(levels.Pixels(), levels.pitch);
        ASSERT_EQ(GeneratorSnapshot::Now(), afterWords);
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
            GuardedSurface surface = ClearedSurface(SCREEN_WIDTH, 0);
            surface.At(x, y) = WHITE_GREY;
            ExpectLevelsSmoothAsWords(surface);
        }
    GuardedSurface white = ClearedSurface(336, 1);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            white.At(x, y) = WHITE_GREY;
    SCOPED_TRACE("all 0xFFDF");
    ExpectLevelsSmoothAsWords(white);
}

// A ring word whose quarter is not its level x 0x0841 (0x2000 quarters to 0x0800, 0xF800 to
// 0x3800, 0x001F to 0x0007, 0x0400 to 0x0100, which differs in the upper byte alone) fails the
// check, which keeps the frame on words. The check is on the quarter: 0x0003 and 0xFFFF pass it,
// and the frame on levels over them is still exact.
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
                              Pixel565{0x0400}, Pixel565{0x0003}, Pixel565{0xFFFF}})
        {
            SCOPED_TRACE(testing::Message() << "ring word 0x" << std::hex << word << std::dec
                                            << " at x " << spot.x << ", y " << spot.y);
            GuardedSurface surface = ClearedSurface(SCREEN_WIDTH, 0);
            FillRing(surface, WHITE_GREY);
            surface.At(spot.x, spot.y) = word;
            const bool hasLevel = WordHasLevel(word);
            EXPECT_EQ(LoadRingLevels(surface.Pixels(), surface.pitch), hasLevel);
            if (hasLevel)
                ExpectFrameAsOnWords(surface, 2, 9);
        }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, FrameOnLevels, ::testing::ValuesIn(EVERY_VECTOR_PATH),
                         VectorPathParamName);

} // namespace
