// The composition and smoothing of the static in a locked work surface: where the slices come
// from, what is never written, and the smoothing's exact values on small fixtures (the fast
// smoothing against the plain one is smooth_test.cpp's).
#include "support/guarded_surface.h"
#include "support/program_fixture.h"

#include "display/display.h"
#include "noise/compose.h"
#include "noise/noise_tables.h"
#include "noise/random.h"
#include "noise/smooth.h"

#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr Pixel565 MARKER = 0xBEEF;

// Every surface starts as MARKER, guards and spare words included.
GuardedSurface MarkedSurface(int pitch, int shift = 0)
{
    return GuardedSurface(pitch, shift, MARKER);
}

// Inverts TemperRandom, so that a test can choose what the next draws return.
std::uint32_t Untemper(std::uint32_t y)
{
    y ^= y >> 18;
    y ^= (y << 15) & 0xEFC60000u;
    std::uint32_t x = y;
    for (int i = 0; i < 5; ++i)
        x = y ^ ((x << 7) & 0x9D2C5680u);
    y = x;
    for (int i = 0; i < 3; ++i)
        x = y ^ (x >> 11);
    return x;
}

// Makes the next draws of NextRandom return `draws`, in order (at most 624 of them).
void ScriptDraws(const std::vector<std::uint32_t>& draws)
{
    for (std::size_t i = 0; i < draws.size(); ++i)
    {
        g_randomState[i] = Untemper(draws[i]);
        ASSERT_EQ(TemperRandom(g_randomState[i]), draws[i]);
    }
    g_randomIndex = 0;
}

using FrameComposition = ProgramTest;

TEST_F(FrameComposition, EachRowIsTheSliceAtItsOwnDrawModuloTheRange)
{
    // Word i of the table holds i's low 16 bits, so a row shows where its slice began.
    auto table = std::make_unique<NoiseTable>();
    for (int i = 0; i < NOISE_TABLE_WORDS; ++i)
        (*table)[static_cast<std::size_t>(i)] = static_cast<Pixel565>(i & 0xFFFF);

    // Rows 1 to 5 get chosen draws: the largest offset, the range itself and its multiples
    // (offset 0), the largest draw, and a slice across table 0's dark boundary. The other rows
    // get ordinary draws.
    std::vector<std::uint32_t> draws = {153279u, 153280u, 2u * 153280u + 7u, 0xFFFFFFFFu, 76700u};
    std::mt19937 other(5);
    while (draws.size() < 238)
        draws.push_back(static_cast<std::uint32_t>(other()));

    // Pitches with spare words, and surfaces off their natural alignment.
    struct Layout
    {
        int pitch;
        int shift;
    };
    for (const Layout layout : {Layout{320, 0}, Layout{331, 0}, Layout{320, 1}, Layout{337, 3}})
    {
        const int pitch = layout.pitch;
        SCOPED_TRACE(testing::Message() << "pitch " << pitch << " shift " << layout.shift);
        GuardedSurface surface = MarkedSurface(pitch, layout.shift);
        ScriptDraws(draws);
        ComposeStatic(surface.Pixels(), pitch, *table);
        EXPECT_EQ(g_randomIndex, 238) << "one draw per row";
        for (int y = 1; y <= 238; ++y)
        {
            const std::uint32_t offset = draws[static_cast<std::size_t>(y - 1)] % 153280u;
            for (int x = 1; x <= 318; ++x)
                ASSERT_EQ(
                    surface.At(x, y),
                    static_cast<Pixel565>((offset + static_cast<std::uint32_t>(x) - 1) & 0xFFFF))
                    << "row " << y << " column " << x;
        }
        // The largest offset ends its slice at word 153,596.
        EXPECT_EQ(surface.At(318, 1), static_cast<Pixel565>(153596 & 0xFFFF));
        EXPECT_EQ(surface.ChangedOutside(MARKER), 0) << "ring, padding or guard written";
    }
}

TEST_F(FrameComposition, DrawsComeFromTheGeneratorInRowOrder)
{
    std::mt19937 fill(11);
    auto table = std::make_unique<NoiseTable>();
    for (auto& word : *table)
        word = static_cast<Pixel565>(fill());

    GuardedSurface surface = MarkedSurface(SCREEN_WIDTH);
    SeedRandom(777);
    ComposeStatic(surface.Pixels(), SCREEN_WIDTH, *table);
    const int indexAfter = g_randomIndex;

    SeedRandom(777);
    for (int y = 1; y <= 238; ++y)
    {
        const std::uint32_t offset = NextRandom() % 153280u;
        for (int x = 1; x <= 318; ++x)
            ASSERT_EQ(surface.At(x, y), (*table)[offset + static_cast<std::uint32_t>(x) - 1])
                << "row " << y;
    }
    EXPECT_EQ(indexAfter, g_randomIndex);
}

using SmoothFunction = void (*)(Pixel565*, int);

struct Smoothing
{
    const char* name;
    SmoothFunction smooth;
};

const Smoothing SMOOTHINGS[] = {{"SmoothStatic", SmoothStatic},
                                {"SmoothStaticReference", SmoothStaticReference}};

struct PixelValue
{
    int x;
    int y;
    Pixel565 value;
};

struct SinglePixelCase
{
    int x;
    int y;
    std::vector<PixelValue> nonZero; // every other pixel of the surface ends 0x0000
};

// One grey-31 pixel in a black field and a black ring. The in-place order makes the result
// lopsided: the pixels above and to the left read it unsmoothed, the pixel itself and the two
// diagonal ones read only already-smoothed neighbours.
const SinglePixelCase SINGLE_PIXEL_CASES[] = {
    {100,
     100,
     {{100, 99, 0x39C7},
      {99, 100, 0x39C7},
      {100, 100, 0x1082},
      {101, 99, 0x0841},
      {99, 101, 0x0841}}},
    // In the last corner the diagonal neighbours lie in the ring, which is never written.
    {318, 238, {{318, 237, 0x39C7}, {317, 238, 0x39C7}, {318, 238, 0x1082}}},
    // In the first corner the pixel's upper and left neighbours are the ring: nothing is left.
    {1, 1, {}},
};

TEST_F(FrameComposition, SinglePixelSmoothsToTheListedValues)
{
    for (const Smoothing& smoothing : SMOOTHINGS)
        for (int pitch : {320, 327})
            for (const SinglePixelCase& test : SINGLE_PIXEL_CASES)
            {
                SCOPED_TRACE(testing::Message() << smoothing.name << " pitch " << pitch << " pixel "
                                                << test.x << "," << test.y);
                GuardedSurface surface = MarkedSurface(pitch);
                for (int y = 0; y < SCREEN_HEIGHT; ++y)
                    for (int x = 0; x < SCREEN_WIDTH; ++x)
                        surface.At(x, y) = 0;
                surface.At(test.x, test.y) = 0xFFDF;
                // Words beyond column 319 hold white: read by mistake they would show.
                for (int y = 0; y < SCREEN_HEIGHT; ++y)
                    for (int x = SCREEN_WIDTH; x < pitch; ++x)
                        surface.At(x, y) = 0xFFFF;

                smoothing.smooth(surface.Pixels(), pitch);

                for (int y = 0; y < SCREEN_HEIGHT; ++y)
                    for (int x = 0; x < SCREEN_WIDTH; ++x)
                    {
                        Pixel565 expected = 0;
                        for (const PixelValue& listed : test.nonZero)
                            if (listed.x == x && listed.y == y)
                                expected = listed.value;
                        ASSERT_EQ(surface.At(x, y), expected) << "at " << x << "," << y;
                    }
                for (int y = 0; y < SCREEN_HEIGHT; ++y)
                    for (int x = SCREEN_WIDTH; x < pitch; ++x)
                        ASSERT_EQ(surface.At(x, y), 0xFFFF) << "padding written";
            }
}

TEST_F(FrameComposition, WhiteFieldSmoothsToTheListedValues)
{
    for (const Smoothing& smoothing : SMOOTHINGS)
        for (int pitch : {320, 344})
        {
            SCOPED_TRACE(testing::Message() << smoothing.name << " pitch " << pitch);
            GuardedSurface surface = MarkedSurface(pitch);
            surface.FillOutside(0x0000);
            for (int y = 1; y <= 238; ++y)
                for (int x = 1; x <= 318; ++x)
                    surface.At(x, y) = 0xFFDF;

            smoothing.smooth(surface.Pixels(), pitch);

            EXPECT_EQ(surface.At(1, 1), 0x738E);
            EXPECT_EQ(surface.At(318, 238), 0x4208);
            int notGrey26 = 0;
            for (int y = 4; y <= 237; ++y)
                for (int x = 4; x <= 317; ++x)
                    notGrey26 += surface.At(x, y) == 0xD69A ? 0 : 1;
            EXPECT_EQ(notGrey26, 0);
            EXPECT_EQ(surface.ChangedOutside(0x0000), 0);
        }
}

TEST_F(FrameComposition, DarkWordsSmoothToBlack)
{
    std::mt19937 pick(3);
    const Pixel565 dark[] = {0x0000, 0x0820, 0x1040};
    for (const Smoothing& smoothing : SMOOTHINGS)
    {
        SCOPED_TRACE(smoothing.name);
        GuardedSurface surface = MarkedSurface(SCREEN_WIDTH);
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                surface.At(x, y) = dark[pick() % 3];
        smoothing.smooth(surface.Pixels(), SCREEN_WIDTH);
        int notBlack = 0;
        for (int y = 1; y <= 238; ++y)
            for (int x = 1; x <= 318; ++x)
                notBlack += surface.At(x, y) == 0 ? 0 : 1;
        EXPECT_EQ(notBlack, 0);
    }
}

} // namespace
