// Whole frames of headless runs against frames built here from the noise tables and a replay of
// the generator, and what the screen shows once the work surface can no longer be locked.
#include "support/program_fixture.h"
#include "support/program_state.h"

#include "display/display.h"
#include "noise/noise_tables.h"
#include "noise/random.h"
#include "osd/glyphs.h"
#include "tuner/tuner.h"

#include <array>
#include <string>
#include <vector>

namespace
{

constexpr std::uint16_t GREEN_INK = 0x07E0;

using Picture = std::vector<std::uint16_t>;

// A quarter of each channel, green kept even, packed again: (w >> 2) & 0x39C7 worked out one
// channel at a time.
std::uint16_t QuarterByChannel(std::uint16_t word)
{
    const unsigned w = word;
    const unsigned red = (w >> 11) >> 2;
    const unsigned green = (((w >> 5) & 63u) >> 3) * 2;
    const unsigned blue = (w & 31u) >> 2;
    return static_cast<std::uint16_t>(red << 11 | green << 5 | blue);
}

std::uint16_t SumByChannel(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d)
{
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    for (unsigned w : {a, b, c, d})
    {
        red += w >> 11;
        green += (w >> 5) & 63u;
        blue += w & 31u;
    }
    return static_cast<std::uint16_t>(red << 11 | green << 5 | blue);
}

// The font's index of a character of the band labels.
int FontIndex(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= '0' && c <= '9')
        return 26 + (c - '0');
    return c == '-' ? 39 : -1;
}

// Replays a Plain-mode run: the work surface with its never-written black ring, 240 draws per
// frame (238 row offsets, then the two body counters), and the band label over the static.
class PlainRunReplay
{
  public:
    explicit PlainRunReplay(std::uint32_t seconds)
        : work(static_cast<std::size_t>(SCREEN_WIDTH * SCREEN_HEIGHT), 0)
    {
        ResetProgramGlobals();
        SeedRandom(seconds);
        BuildNoiseTablesReference();
    }

    Picture NextFrame()
    {
        const NoiseTable& table = g_noiseTables[3]; // the reception level of a Plain run
        for (int y = 1; y <= 238; ++y)
        {
            const std::uint32_t offset = NextRandom() % 153280u;
            for (int x = 1; x <= 318; ++x)
                At(x, y) = table[offset + static_cast<std::uint32_t>(x) - 1];
        }
        for (int y = 1; y <= 238; ++y)
            for (int x = 1; x <= 318; ++x)
                At(x, y) =
                    SumByChannel(QuarterByChannel(At(x, y + 1)), QuarterByChannel(At(x, y - 1)),
                                 QuarterByChannel(At(x - 1, y)), QuarterByChannel(At(x + 1, y)));
        blackCount += 7 + NextRandom() % 3;
        whiteCount += 7 + NextRandom() % 3;

        Picture frame = work;
        DrawLabel(frame, "VHF-HIGH", 96, 210);
        return frame;
    }

    std::uint32_t BlackCount() const { return blackCount; }
    std::uint32_t WhiteCount() const { return whiteCount; }

  private:
    std::uint16_t& At(int x, int y) { return work[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]; }

    static void DrawLabel(Picture& frame, const char* text, int x, int y)
    {
        for (int i = 0; text[i] != '\0'; ++i)
        {
            const GlyphBitmap& glyph = FONT[static_cast<std::size_t>(FontIndex(text[i]))];
            for (int row = 0; row < GLYPH_HEIGHT; ++row)
                for (int col = 0; col < GLYPH_WIDTH; ++col)
                    if ((glyph.rows[static_cast<std::size_t>(row)] & (0x8000u >> col)) != 0)
                        frame[static_cast<std::size_t>((y + row) * SCREEN_WIDTH + x + 16 * i +
                                                       col)] = GREEN_INK;
        }
    }

    Picture work;
    std::uint32_t blackCount = 0;
    std::uint32_t whiteCount = 0;
};

// Where two pictures first differ, for a readable failure.
std::string FirstDifference(const Picture& actual, const Picture& expected)
{
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i])
            return "first difference at x " + std::to_string(i % SCREEN_WIDTH) + ", y " +
                   std::to_string(i / SCREEN_WIDTH) + ": " + std::to_string(actual[i]) +
                   " instead of " + std::to_string(expected[i]);
    return "no difference";
}

using StaticFrames = ProgramTest;

TEST_F(StaticFrames, PlainFramesAreTheReplayedStaticUnderTheBandLabel)
{
    constexpr std::uint32_t PASSES = 4;
    for (std::uint32_t seconds : {1700000000u, 7u})
        for (int extraPitch : {0, 13})
        {
            SCOPED_TRACE(testing::Message()
                         << "seconds " << seconds << " extra pitch " << extraPitch);
            HeadlessScript script;
            script.calendarSeconds = seconds;
            script.maxPasses = PASSES;
            script.extraPitchPixels = extraPitch;
            script.deltaBeforePass = [](std::uint32_t) { return 16u; };
            std::vector<ShownFrame> frames;
            const HeadlessResult result = RunProgram(script, &frames);
            ASSERT_EQ(result.exitCode, 0);
            ASSERT_EQ(frames.size(), PASSES);
            const GeneratorSnapshot afterRun = GeneratorSnapshot::Now();
            const std::uint32_t black = g_tuner.blackBodyCount;
            const std::uint32_t white = g_tuner.whiteBodyCount;

            PlainRunReplay replay(seconds);
            for (std::uint32_t pass = 0; pass < PASSES; ++pass)
            {
                const Picture expected = replay.NextFrame();
                EXPECT_TRUE(frames[pass].pixels == expected)
                    << "pass " << pass << ": " << FirstDifference(frames[pass].pixels, expected);
            }
            EXPECT_EQ(afterRun, GeneratorSnapshot::Now()) << "240 draws per frame, no more";
            EXPECT_EQ(black, replay.BlackCount());
            EXPECT_EQ(white, replay.WhiteCount());
        }
}

struct FailingLockCase
{
    std::uint32_t failFrom;   // the first pass whose lock is refused
    std::uint32_t keysQueued; // key-downs posted in that pass, ahead of the quit request
};

// Once the lock is refused nothing more is drawn: every pass from then on flips whatever its
// back buffer still holds, which with two buffers is the last frame drawn in a pass of the
// same parity, or the all-black buffer of a fresh surface. Each key queued ahead of the quit
// request buys one more failed frame, with its own message box and quit request.
TEST_F(StaticFrames, FailingLockStopsDrawingAndShowsTheStaleBuffers)
{
    const FailingLockCase cases[] = {{0, 0}, {0, 1}, {1, 0}, {2, 2}, {5, 1}, {4, 3}};
    constexpr std::uint32_t SECONDS = 424242;
    for (const FailingLockCase& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "lock fails from pass " << test.failFrom << " with "
                                        << test.keysQueued << " keys queued");
        HeadlessScript script;
        script.calendarSeconds = SECONDS;
        script.failLockFromPass = test.failFrom;
        for (std::uint32_t k = 0; k < test.keysQueued; ++k)
            script.keys.push_back({test.failFrom, VK_F4});
        std::vector<ShownFrame> frames;
        const HeadlessResult result = RunProgram(script, &frames);
        const GeneratorSnapshot afterRun = GeneratorSnapshot::Now();
        const std::uint32_t black = g_tuner.blackBodyCount;

        const std::uint32_t failedFrames = test.keysQueued + 1;
        EXPECT_EQ(result.exitCode, 2);
        ASSERT_EQ(result.passes, test.failFrom + failedFrames);
        ASSERT_EQ(frames.size(), result.passes);
        // One box in each pass whose lock failed.
        std::vector<HeadlessMessageBox> boxes;
        for (std::uint32_t pass = test.failFrom; pass < result.passes; ++pass)
            boxes.push_back({pass, "Wai Wai: Argh!, DirectX flummade ut!"});
        EXPECT_EQ(result.messageBoxes, boxes);

        PlainRunReplay replay(SECONDS);
        std::vector<Picture> drawn;
        for (std::uint32_t pass = 0; pass < test.failFrom; ++pass)
            drawn.push_back(replay.NextFrame());
        for (std::uint32_t pass = 0; pass < frames.size(); ++pass)
        {
            Picture expected(static_cast<std::size_t>(SCREEN_WIDTH * SCREEN_HEIGHT), 0);
            for (std::uint32_t earlier = 0; earlier < test.failFrom; ++earlier)
                if (earlier <= pass && earlier % 2 == pass % 2)
                    expected = drawn[earlier];
            EXPECT_TRUE(frames[pass].pixels == expected)
                << "pass " << pass << ": " << FirstDifference(frames[pass].pixels, expected);
        }
        // A failed frame draws no number: the generator stands where the last good frame
        // left it, and the counters grew only in the good frames.
        EXPECT_EQ(afterRun, GeneratorSnapshot::Now());
        EXPECT_EQ(black, replay.BlackCount());
    }
}

} // namespace
