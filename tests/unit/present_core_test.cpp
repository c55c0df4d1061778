// The present core: the fit of the picture in areas of every shape, the pacing on a fake clock,
// the widening of every 5-6-5 word, and the screen saver's drift.
#include "platform/present_core.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>

namespace
{

struct FitCase
{
    int width;
    int height;
    PictureRect want;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height;
}

const std::vector<FitCase> FIT_CASES = {
#define FIT_CASE(w, h, x, y, pw, ph) FitCase{w, h, {x, y, pw, ph}},
#include "support/picture_fit_cases.def"
#undef FIT_CASE
};

class PictureFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(PictureFit, IsTheLargestFittingPictureCentred)
{
    const FitCase& c = GetParam();
    const PictureRect got = FitPicture(c.width, c.height);
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.height, c.want.height);
}

INSTANTIATE_TEST_SUITE_P(Areas, PictureFit, ::testing::ValuesIn(FIT_CASES));

// Every area up to 700 x 560: a whole multiple wherever one fits, else a scale-down that uses
// one side whole and keeps 4:3 to within a pixel; always inside the area and centred.
TEST(PictureFitSweep, FitsEveryAreaAndKeepsTheShape)
{
    for (int width = 1; width <= 700; ++width)
        for (int height = 1; height <= 560; ++height)
        {
            const PictureRect fit = FitPicture(width, height);
            ASSERT_GE(fit.x, 0);
            ASSERT_GE(fit.y, 0);
            ASSERT_LE(fit.x + fit.width, width);
            ASSERT_LE(fit.y + fit.height, height);
            ASSERT_EQ(fit.x, (width - fit.width) / 2);
            ASSERT_EQ(fit.y, (height - fit.height) / 2);
            if (width >= PICTURE_WIDTH && height >= PICTURE_HEIGHT)
            {
                const int scale = FitScale(fit);
                ASSERT_EQ(fit.width, scale * PICTURE_WIDTH) << width << "x" << height;
                ASSERT_EQ(fit.height, scale * PICTURE_HEIGHT);
                ASSERT_TRUE(fit.width + PICTURE_WIDTH > width ||
                            fit.height + PICTURE_HEIGHT > height);
            }
            else
            {
                ASSERT_TRUE(fit.width == width || fit.height == height) << width << "x" << height;
                ASSERT_LE(std::abs(fit.width * PICTURE_HEIGHT - fit.height * PICTURE_WIDTH),
                          PICTURE_WIDTH)
                    << width << "x" << height;
            }
        }
}

// One present on a fake clock: when it is called, and what it must answer.
struct PaceCase
{
    const char* name;
    std::uint32_t now;
    std::uint32_t lastPresent;
    std::uint32_t period;
    PaceStep want;
};

void PrintTo(const PaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class Pacing : public ::testing::TestWithParam<PaceCase>
{
};

TEST_P(Pacing, WaitsOnlyWhenThePresentCameBackEarly)
{
    const PaceCase& c = GetParam();
    const PaceStep got = PacePresent(c.now, c.lastPresent, c.period);
    EXPECT_EQ(got.wait, c.want.wait);
    EXPECT_EQ(got.lastPresent, c.want.lastPresent);
}

constexpr std::uint32_t PERIOD = 16667; // microseconds at 60 Hz
constexpr std::uint32_t WRAP = 0xFFFFFFFFu;

INSTANTIATE_TEST_SUITE_P(
    Presents, Pacing,
    ::testing::Values(
        PaceCase{"first", 5000, 5000 - PERIOD, PERIOD, {0, 5000}},
        PaceCase{"at_once", 1000, 1000, PERIOD, {PERIOD, 1000 + PERIOD}},
        PaceCase{"early", 1000 + 4000, 1000, PERIOD, {PERIOD - 4000, 1000 + PERIOD}},
        // The tolerance: just under three quarters waits, three quarters does not.
        PaceCase{"just_early", 1000 + 12500, 1000, PERIOD, {PERIOD - 12500, 1000 + PERIOD}},
        PaceCase{"three_quarters", 1000 + 12501, 1000, PERIOD, {0, 1000 + 12501}},
        PaceCase{"on_time", 1000 + PERIOD, 1000, PERIOD, {0, 1000 + PERIOD}},
        PaceCase{"late", 1000 + PERIOD + 3000, 1000, PERIOD, {0, 1000 + PERIOD + 3000}},
        PaceCase{"missed_periods", 1000 + 5 * PERIOD + 7, 1000, PERIOD, {0, 1000 + 5 * PERIOD + 7}},
        // The 32-bit clock wraps between the last present and now, or at the deadline.
        PaceCase{"wrap_between", 2000, WRAP - 1999, PERIOD, {PERIOD - 4000, WRAP - 1999 + PERIOD}},
        PaceCase{"wrap_late", 20000, WRAP - 1999, PERIOD, {0, 20000}},
        PaceCase{"wrap_at_deadline", WRAP - 10, WRAP - 10, PERIOD, {PERIOD, PERIOD - 11}},
        // The millisecond clock of timeGetTime.
        PaceCase{"milliseconds", 3, 0, 17, {14, 17}}),
    [](const ::testing::TestParamInfo<PaceCase>& param) { return std::string(param.param.name); });

// A present that never waits for the display, on a fake clock that starts just before the wrap
// and whose sleeps wake up late by a varying amount: the deadlines hold the rate at one present
// a period over a long run, and no present is ever closer than the tolerance to the last.
TEST(PacingRun, HoldsTheRateWhenSleepsWakeLate)
{
    std::uint32_t now = WRAP - 100000;
    std::uint32_t last = now - PERIOD;
    const std::uint32_t start = now;
    constexpr int PRESENTS = 10000;
    for (int i = 0; i < PRESENTS; ++i)
    {
        now += 1500; // the frame's own work
        const PaceStep step = PacePresent(now, last, PERIOD);
        ASSERT_LE(step.wait, PERIOD);
        now += step.wait + static_cast<std::uint32_t>(i % 7) * 300; // a sleep wakes late
        last = step.lastPresent;
    }
    const std::uint32_t elapsed = now - start;
    EXPECT_GE(elapsed, (PRESENTS - 1) * PERIOD);
    EXPECT_LE(elapsed, PRESENTS * PERIOD + 2000);
}

// A present that waits for a vertical sync of a slightly different rate than the one reported:
// nothing is ever added, so the pacing never pushes a present a period late.
TEST(PacingRun, AddsNothingToAPresentThatWaitedForTheDisplay)
{
    std::uint32_t now = 0;
    std::uint32_t last = now - PERIOD;
    for (int i = 0; i < 1000; ++i)
    {
        now += PERIOD - 900; // the display's refresh is a little faster
        const PaceStep step = PacePresent(now, last, PERIOD);
        ASSERT_EQ(step.wait, 0u) << i;
        last = step.lastPresent;
    }
}

TEST(Widening, EveryWordByBitReplication)
{
    for (std::uint32_t word = 0; word < 65536; ++word)
    {
        const Rgb8 got = WidenPixel565(static_cast<std::uint16_t>(word));
        const std::uint32_t r = word >> 11;
        const std::uint32_t g = (word >> 5) & 63;
        const std::uint32_t b = word & 31;
        ASSERT_EQ(got.r, (r << 3) | (r >> 2)) << word;
        ASSERT_EQ(got.g, (g << 2) | (g >> 4)) << word;
        ASSERT_EQ(got.b, (b << 3) | (b >> 2)) << word;
        // The top bits give the word back, and the channel is within 1 of round(v * 255 / max).
        ASSERT_EQ((got.r >> 3) << 11 | (got.g >> 2) << 5 | got.b >> 3, word);
        ASSERT_LE(std::abs(static_cast<int>(got.r) - static_cast<int>((r * 510 + 31) / 62)), 1);
    }
    // The values where rounding down would differ: red 4 is 33, not 32; the greys are even.
    EXPECT_EQ(WidenPixel565(4u << 11).r, 33);
    EXPECT_EQ(WidenPixel565(0xFFFF).g, 255);
    const Rgb8 grey = WidenPixel565(static_cast<std::uint16_t>(12 * 0x841));
    EXPECT_EQ(grey.r, 99);
    EXPECT_EQ(grey.g, 97);
    EXPECT_EQ(grey.b, 99);
}

TEST(Drift, RadiusIsAHundredthOfTheShorterSideAtLeastFour)
{
    EXPECT_EQ(DriftRadius(300, 200), 4);
    EXPECT_EQ(DriftRadius(640, 480), 4);
    EXPECT_EQ(DriftRadius(1024, 768), 7);
    EXPECT_EQ(DriftRadius(1920, 1080), 10);
    EXPECT_EQ(DriftRadius(1080, 1920), 10);
    EXPECT_EQ(DriftRadius(3840, 2160), 21);
}

// For every radius the screens give: starts at the fit's place, one device pixel a step, never
// farther than the radius, reaches every corner of its square, and closes its path.
TEST(Drift, WalksAClosedPathOnePixelAStep)
{
    for (int radius = DRIFT_LEAST_RADIUS; radius <= 40; ++radius)
    {
        const std::uint32_t period = DriftPeriodSteps(radius);
        const DriftOffset first = DriftAt(0, radius);
        ASSERT_EQ(first.x, 0);
        ASSERT_EQ(first.y, 0);
        bool corners[4] = {};
        DriftOffset previous = first;
        for (std::uint32_t step = 1; step <= period; ++step)
        {
            const DriftOffset now = DriftAt(step, radius);
            ASSERT_EQ(std::abs(now.x - previous.x) + std::abs(now.y - previous.y), 1)
                << "radius " << radius << " step " << step;
            ASSERT_LE(std::abs(now.x), radius);
            ASSERT_LE(std::abs(now.y), radius);
            if (std::abs(now.x) == radius && std::abs(now.y) == radius)
                corners[(now.x > 0 ? 0 : 1) + (now.y > 0 ? 0 : 2)] = true;
            previous = now;
        }
        EXPECT_EQ(previous.x, 0) << radius;
        EXPECT_EQ(previous.y, 0) << radius;
        EXPECT_TRUE(corners[0] && corners[1] && corners[2] && corners[3]) << radius;
        // It goes on around the same path.
        const DriftOffset again = DriftAt(period + 5, radius);
        const DriftOffset once = DriftAt(5, radius);
        EXPECT_EQ(again.x, once.x);
        EXPECT_EQ(again.y, once.y);
    }
}

TEST(Drift, StepsEveryFewSecondsAndMovesTheFit)
{
    EXPECT_EQ(DriftAfter(DRIFT_STEP_MILLISECONDS - 1, 1920, 1080).x, 0);
    EXPECT_EQ(DriftAfter(DRIFT_STEP_MILLISECONDS, 1920, 1080).x, 1);
    EXPECT_EQ(DriftAfter(11 * DRIFT_STEP_MILLISECONDS, 1920, 1080).y, 1);
    const PictureRect moved = MovePicture(FitPicture(1280, 1024), {-3, 2});
    EXPECT_EQ(moved.x, -3);
    EXPECT_EQ(moved.y, 34);
    EXPECT_EQ(moved.width, 1280);
    EXPECT_EQ(moved.height, 960);
}

} // namespace
