// The smoothing on every path against the one-pixel-at-a-time loop: the same words for any input,
// any ring and any pitch, and nothing touched outside the composed area.
#include "support/program_fixture.h"

#include "noise/compose.h"
#include "noise/noise_tables.h"
#include "noise/random.h"
#include "noise/smooth.h"
#include "noise/static_area.h"
#include "noise/vector_paths.h"

#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace
{

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
// Words before the first row and after the last, which no smoothing may touch.
constexpr int GUARD_WORDS = 64;

// A surface with a pitch of its own inside a buffer with guard words on both sides.
struct GuardedSurface
{
    int pitch;
    std::vector<Pixel565> words;

    explicit GuardedSurface(int pitchPixels)
        : pitch(pitchPixels),
          words(static_cast<std::size_t>(HEIGHT * pitchPixels + 2 * GUARD_WORDS))
    {
    }

    Pixel565* Pixels() { return words.data() + GUARD_WORDS; }
    Pixel565& At(int x, int y)
    {
        return words[static_cast<std::size_t>(GUARD_WORDS + y * pitch + x)];
    }
};

bool InComposedArea(int x, int y)
{
    return y >= STATIC_FIRST_ROW && y <= STATIC_LAST_ROW && x >= STATIC_FIRST_COLUMN &&
           x < STATIC_FIRST_COLUMN + STATIC_COLUMNS;
}

// Where two buffers first differ, as "(x, y) fast 0x.... plain 0x....", or "" when they match.
std::string FirstDifference(const GuardedSurface& fast, const GuardedSurface& plain)
{
    for (std::size_t i = 0; i < fast.words.size(); ++i)
    {
        if (fast.words[i] == plain.words[i])
            continue;
        const long offset = static_cast<long>(i) - GUARD_WORDS;
        char text[96];
        std::snprintf(text, sizeof(text), "word %ld (x %ld, y %ld): fast 0x%04X plain 0x%04X",
                      offset, offset % fast.pitch, offset / fast.pitch, fast.words[i],
                      plain.words[i]);
        return text;
    }
    return "";
}

// Words outside the composed area that differ from `before`: the ring, the words past column
// 319 and the guards must stay as they were.
int TouchedOutsideArea(const GuardedSurface& after, const GuardedSurface& before)
{
    int touched = 0;
    for (std::size_t i = 0; i < after.words.size(); ++i)
    {
        const long offset = static_cast<long>(i) - GUARD_WORDS;
        const bool inside = offset >= 0 && offset < HEIGHT * after.pitch &&
                            InComposedArea(static_cast<int>(offset % after.pitch),
                                           static_cast<int>(offset / after.pitch));
        if (!inside && after.words[i] != before.words[i])
            ++touched;
    }
    return touched;
}

// Under AddressSanitizer the guards and the words past column 319 are made unreadable while the
// smoothing runs, so that a stray read fails the test as surely as a stray write. The shadow
// memory works in 8-byte granules, so a row tail's last few bytes may stay readable.
void PoisonOutside([[maybe_unused]] GuardedSurface& surface, [[maybe_unused]] bool poison)
{
#if defined(__SANITIZE_ADDRESS__)
    auto mark = [poison](const void* begin, std::size_t bytes) {
        if (poison)
            ASAN_POISON_MEMORY_REGION(begin, bytes);
        else
            ASAN_UNPOISON_MEMORY_REGION(begin, bytes);
    };
    Pixel565* pixels = surface.Pixels();
    mark(surface.words.data(), GUARD_WORDS * sizeof(Pixel565));
    mark(pixels + HEIGHT * surface.pitch, GUARD_WORDS * sizeof(Pixel565));
    for (int y = 0; y < HEIGHT && surface.pitch > WIDTH; ++y)
    {
        mark(pixels + y * surface.pitch + WIDTH,
             static_cast<std::size_t>(surface.pitch - WIDTH) * sizeof(Pixel565));
    }
#endif
}

enum class Content
{
    ANY_WORD,    // random 16-bit words, half of them at the edges of the colour fields
    GREY,        // grey g x 0x0841 only, as the noise tables hold
    NOISE_TABLE, // rows cut from a real noise table, as a frame composes them
};

constexpr Pixel565 FIELD_EDGES[] = {0x0000, 0xFFFF, 0x001F, 0x07E0, 0xF800, 0x0020, 0x0800,
                                    0x001C, 0x07C0, 0xE000, 0xF81F, 0x07FF, 0xFFDF, 0xE71C};

Pixel565 RandomWord(std::mt19937& random, Content content)
{
    if (content == Content::GREY)
        return static_cast<Pixel565>((random() & 31u) * GREY_STEP);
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
        PoisonOutside(fast, true);
        SmoothStatic(fast.Pixels(), fast.pitch);
        PoisonOutside(fast, false);
        SmoothStaticReference(plain.Pixels(), plain.pitch);
        const std::string difference = FirstDifference(fast, plain);
        EXPECT_EQ(difference, "") << what;
        EXPECT_EQ(TouchedOutsideArea(fast, start), 0) << what;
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
        int frames;
    };
    const Case cases[] = {
        {Content::ANY_WORD, 320, 120},   {Content::GREY, 320, 60},
        {Content::NOISE_TABLE, 320, 60}, {Content::ANY_WORD, 321, 20},
        {Content::ANY_WORD, 336, 20},    {Content::GREY, 337, 20},
        {Content::ANY_WORD, 512, 20},    {Content::NOISE_TABLE, 640, 20},
    };
    for (const Case& c : cases)
    {
        GuardedSurface surface(c.pitch);
        for (int frame = 0; frame < c.frames && !HasFailure(); ++frame)
        {
            FillSurface(surface, random, c.content);
            ExpectSameAsPlain(surface, "content " + std::to_string(static_cast<int>(c.content)) +
                                           ", pitch " + std::to_string(c.pitch) + ", frame " +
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
            GuardedSurface surface(320);
            surface.At(x, y) = 0xFFFF;
            ExpectSameAsPlain(surface,
                              "pixel at x " + std::to_string(x) + ", y " + std::to_string(y));
        }
    // The ring alone, bright: what the edges of the area read.
    GuardedSurface ring(320);
    for (int x = 0; x < WIDTH; ++x)
        ring.At(x, 0) = ring.At(x, HEIGHT - 1) = 0xFFFF;
    for (int y = 0; y < HEIGHT; ++y)
        ring.At(0, y) = ring.At(WIDTH - 1, y) = 0xFFFF;
    ExpectSameAsPlain(ring, "bright ring");
}

// Frames follow each other as in the program: the ring stays, each frame is composed over the
// last one's result and smoothed in place.
TEST_P(SmoothPaths, SameWordsFrameAfterFrameOverAPersistingRing)
{
    SeedRandom(1700000000u);
    BuildNoiseTables();
    std::mt19937 random(7u);
    GuardedSurface fast(320);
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

INSTANTIATE_TEST_SUITE_P(EveryPath, SmoothPaths,
                         ::testing::Values(VectorPath::PLAIN, VectorPath::SCALAR, VectorPath::SSE2,
                                           VectorPath::AVX2, VectorPath::AVX2_LEVELS),
                         [](const ::testing::TestParamInfo<VectorPath>& param) {
                             return VectorPathTestName(param.param);
                         });

} // namespace
