// The smoothing on words on every path against the one-pixel-at-a-time loop: the same words for
// any input, any ring, any pitch and any alignment, and nothing touched outside the composed
// area.
#include "support/guarded_surface.h"
#include "support/program_fixture.h"

#include "display/display.h"
#include "noise/compose.h"
#include "noise/noise_tables.h"
#include "noise/random.h"
#include "noise/smooth.h"
#include "noise/static_area.h"
#include "noise/vector_paths.h"

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{

enum class Content
{
    ANY_WORD,    // random 16-bit words, half of them at the edges of the colour fields
    GREY,        // grey g x 0x0841 only, as the noise tables hold
    NOISE_TABLE, // rows cut from a real noise table, as a frame composes them
    EXTREMES,    // 0xFFFF seven times in eight, else 0x0000
};

constexpr Pixel565 FIELD_EDGES[] = {0x0000, 0xFFFF, 0x001F, 0x07E0, 0xF800, 0x0020, 0x0800,
                                    0x001C, 0x07C0, 0xE000, 0xF81F, 0x07FF, 0xFFDF, 0xE71C};

Pixel565 RandomWord(std::mt19937& random, Content content)
{
    if (content == Content::GREY)
        return static_cast<Pixel565>((random() & 31u) * GREY_STEP);
    if (content == Content::EXTREMES)
        return (random() & 7u) == 0 ? Pixel565{0x0000} : Pixel565{0xFFFF};
    if ((random() & 1u) != 0)
        return FIELD_EDGES[random() % std::size(FIELD_EDGES)];
    return static_cast<Pixel565>(random() & 0xFFFFu);
}

// Fills the whole buffer, ring and the words past column 319 included, then the composed area as
// `content` says.
void FillSurface(GuardedSurface& surface, std::mt19937& random, Content content)
{
    for (auto& word : surface.words)
        word = RandomWord(random, content == Content::NOISE_TABLE ? Content::GREY : content);
    if (content == Content::NOISE_TABLE)
        ComposeStatic(surface.Pixels(), surface.pitch,
                      g_noiseTables[static_cast<std::size_t>(random() % NOISE_TABLE_COUNT)]);
}

class SmoothPaths : public VectorPathTest
{
  protected:
    // Smooths one copy with SmoothStatic on the path under test and one with the plain loop,
    // and checks both the words and the untouched outside.
    void ExpectSameAsPlain(const GuardedSurface& start, const std::string& what)
    {
        GuardedSurface fast = start;
        GuardedSurface plain = start;
        PoisonGuards(fast, true);
        SmoothStatic(fast.Pixels(), fast.pitch);
        PoisonGuards(fast, false);
        SmoothStaticReference(plain.Pixels(), plain.pitch);
        EXPECT_EQ(FirstDifference(fast, plain), "") << what;
        EXPECT_EQ(fast.ChangedOutside(start), 0) << what;
    }
};

TEST_P(SmoothPaths, SameWordsAsThePlainLoopOnRandomFrames)
{
    SeedRandom(4357);
    BuildNoiseTables();
    std::mt19937 random(20240611u);
    struct Case
    {
        Content content;
        int pitch;
        int shift; // words the surface starts past its natural alignment
        int frames;
    };
    const Case cases[] = {
        {Content::ANY_WORD, 320, 0, 120},
        {Content::GREY, 320, 0, 60},
        {Content::NOISE_TABLE, 320, 0, 60},
        {Content::ANY_WORD, 321, 0, 20},
        {Content::ANY_WORD, 336, 0, 20},
        {Content::GREY, 337, 0, 20},
        {Content::ANY_WORD, 512, 0, 20},
        {Content::NOISE_TABLE, 640, 0, 20},
        // Off their alignment, and every word at a field edge.
        {Content::ANY_WORD, 320, 1, 3},
        {Content::GREY, 320, 3, 3},
        {Content::EXTREMES, 327, 5, 3},
        {Content::GREY, 384, 7, 3},
        {Content::ANY_WORD, 640, 2, 3},
        {Content::ANY_WORD, 320, 0, 3},
        {Content::ANY_WORD, 321, 0, 3},
        {Content::ANY_WORD, 336, 0, 3},
    };
    for (const Case& c : cases)
    {
        GuardedSurface surface(c.pitch, c.shift);
        for (int frame = 0; frame < c.frames && !HasFailure(); ++frame)
        {
            FillSurface(surface, random, c.content);
            ExpectSameAsPlain(surface, "content " + std::to_string(static_cast<int>(c.content)) +
                                           ", pitch " + std::to_string(c.pitch) + ", shift " +
                                           std::to_string(c.shift) + ", frame " +
                                           std::to_string(frame));
        }
    }
}

// One bright pixel next to every edge of the strips and of the column groups, where a lane or
// block boundary handled wrongly would show first.
TEST_P(SmoothPaths, SameWordsForOneBrightPixelAtStripAndGroupEdges)
{
    const int rows[] = {1, 2, 7, 8, 9, 15, 16, 17, 18, 224, 225, 226, 231, 232, 233, 237, 238};
    const int columns[] = {1, 2, 8, 9, 15, 16, 17, 289, 290, 303, 304, 305, 311, 312, 317, 318};
    for (int y : rows)
        for (int x : columns)
        {
            GuardedSurface surface(SCREEN_WIDTH);
            surface.At(x, y) = 0xFFFF;
            ExpectSameAsPlain(surface,
                              "pixel at x " + std::to_string(x) + ", y " + std::to_string(y));
        }
    // The ring alone, bright: what the edges of the area read.
    GuardedSurface ring(SCREEN_WIDTH);
    for (int x = 0; x < SCREEN_WIDTH; ++x)
        ring.At(x, 0) = ring.At(x, SCREEN_HEIGHT - 1) = 0xFFFF;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        ring.At(0, y) = ring.At(SCREEN_WIDTH - 1, y) = 0xFFFF;
    ExpectSameAsPlain(ring, "bright ring");
}

// Frames follow each other as in the program: the ring stays, each frame is composed over the
// last one's result and smoothed in place.
TEST_P(SmoothPaths, SameWordsFrameAfterFrameOverAPersistingRing)
{
    SeedRandom(1700000000u);
    BuildNoiseTables();
    std::mt19937 random(7u);
    GuardedSurface fast(SCREEN_WIDTH);
    FillSurface(fast, random, Content::ANY_WORD);
    GuardedSurface plain = fast;
    for (int frame = 0; frame < 100; ++frame)
    {
        const auto& table = g_noiseTables[static_cast<std::size_t>(frame % NOISE_TABLE_COUNT)];
        const auto state = static_cast<std::uint32_t>(random());
        SeedRandom(state);
        ComposeStatic(fast.Pixels(), fast.pitch, table);
        SeedRandom(state);
        ComposeStatic(plain.Pixels(), plain.pitch, table);
        SmoothStatic(fast.Pixels(), fast.pitch);
        SmoothStaticReference(plain.Pixels(), plain.pitch);
        ASSERT_EQ(FirstDifference(fast, plain), "") << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, SmoothPaths, ::testing::ValuesIn(EVERY_VECTOR_PATH),
                         VectorPathParamName);

} // namespace
