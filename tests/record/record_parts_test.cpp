// The recorder's parts in memory: the virtual clock schedules, numbered file names, the command
// line's exact messages, the GIF timeline and the colour conversions.
#include "clock_schedule.h"
#include "frame_writers.h"
#include "record_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::uint32_t> Steps(const ClockSchedule& schedule, std::uint64_t passes)
{
    std::vector<std::uint32_t> steps;
    for (std::uint64_t pass = 1; pass <= passes; ++pass)
        steps.push_back(StepBeforePass(schedule, pass));
    return steps;
}

TEST(RecordClock, StepsOfEachSchedule)
{
    // 60 a second: readings 0, 16, 33, 50, 66, 83, 100.
    EXPECT_EQ(Steps(FrameRateSchedule(60000), 6),
              (std::vector<std::uint32_t>{16, 17, 17, 16, 17, 17}));
    // 29.97 a second: floor(k * 1000 / 29.97) = 0, 33, 66, 100, 133.
    EXPECT_EQ(Steps(FrameRateSchedule(29970), 4), (std::vector<std::uint32_t>{33, 33, 34, 33}));
    EXPECT_EQ(Steps(FixedStepSchedule(40), 3), (std::vector<std::uint32_t>{40, 40, 40}));
    EXPECT_EQ(Steps(StepListSchedule({5, 7, 100}), 5),
              (std::vector<std::uint32_t>{5, 7, 100, 100, 100}));
    EXPECT_EQ(ElapsedAtPass(StepListSchedule({5, 7, 100}), 5), 312u);
    EXPECT_EQ(ElapsedAtPass(FrameRateSchedule(60000), 0), 0u);
}

TEST(RecordClock, FirstPassAtLeast)
{
    const ClockSchedule sixty = FrameRateSchedule(60000);
    EXPECT_EQ(FirstPassAtLeast(sixty, 0), 0u);
    EXPECT_EQ(FirstPassAtLeast(sixty, 50), 3u);
    EXPECT_EQ(FirstPassAtLeast(sixty, 51), 4u);
    // --seconds 10 at 60 a second: exactly 600 passes lie before 10,000 ms.
    EXPECT_EQ(FirstPassAtLeast(sixty, 10000), 600u);
    EXPECT_EQ(FirstPassAtLeast(StepListSchedule({300, 100}), 1000), 8u);
    // A clock that stands still never gets anywhere.
    EXPECT_FALSE(FirstPassAtLeast(FixedStepSchedule(0), 1).has_value());
    EXPECT_FALSE(FirstPassAtLeast(StepListSchedule({100, 0}), 101).has_value());
    // The largest steps must not overflow the 64-bit count.
    EXPECT_EQ(FirstPassAtLeast(FixedStepSchedule(0xFFFFFFFFu), 0xFFFFFFFFull * 3), 3u);
}

TEST(RecordClock, VideoFrameRate)
{
    struct Case
    {
        ClockSchedule schedule;
        std::uint64_t num, den;
    };
    const Case cases[] = {
        {FrameRateSchedule(60000), 60, 1},   {FrameRateSchedule(29970), 2997, 100},
        {FrameRateSchedule(12500), 25, 2},   {FixedStepSchedule(40), 25, 1},
        {FixedStepSchedule(16), 125, 2},     {FixedStepSchedule(0), 60, 1},
        {StepListSchedule({40, 16}), 25, 1}, {StepListSchedule({0, 16}), 60, 1},
    };
    for (const Case& c : cases)
    {
        std::uint64_t num = 0;
        std::uint64_t den = 0;
        VideoFrameRate(c.schedule, num, den);
        EXPECT_EQ(num, c.num);
        EXPECT_EQ(den, c.den);
    }
}

TEST(RecordNames, NumberedNames)
{
    struct Case
    {
        const char* pattern;
        std::uint32_t number;
        const char* name;
    };
    const Case cases[] = {
        {"f%05d.png", 42, "f00042.png"},      {"f%d.png", 7, "f7.png"},
        {"f%3d.png", 7, "f  7.png"},          {"f%-3d.png", 7, "f7  .png"},
        {"100%%-%02d.png", 3, "100%-03.png"}, {"%05d.png", 123456, "123456.png"},
        {"dir/%d.png", 0, "dir/0.png"},
    };
    for (const Case& c : cases)
    {
        NumberedName pattern;
        std::string error;
        ASSERT_TRUE(ParseNumberedName(c.pattern, pattern, error)) << c.pattern << ": " << error;
        EXPECT_EQ(FormatNumberedName(pattern, c.number), c.name);
    }
    // Any conversion but one %d, and widths that printf would take but a file name does not
    // need, are refused: the user's text never reaches printf.
    for (const char* bad : {"f%s.png", "f%d%d.png", "f%n.png", "f%.png", "f%", "f%x.png",
                            "f%123d.png", "f%5.2d.png", "100%.png", "%%.png"})
    {
        NumberedName pattern;
        std::string error;
        EXPECT_FALSE(ParseNumberedName(bad, pattern, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

// The parse tells the first fault in command-line order, in these words; the checks between
// options come after every option was read.
TEST(RecordOptions, FirstFaultInOrderInItsOwnWords)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--frames", "0", "--bogus"}, "--frames must be at least 1"},
        {{"--fps", "30", "--frame-ms", "10", "--bogus"}, "--frame-ms cannot be used with --fps"},
        {{"--fps", "30", "--fps", "40"}, "--fps given twice"},
        {{"--fps", "30", "--frame-ms"}, "--frame-ms needs a value"},
        {{"--trace", "--trace=1"}, "--trace takes no value"},
        {{"--help=1"}, "--help takes no value"},
        {{"--bogus=3", "--help"}, "unknown option '--bogus=3'"},
        {{"-o=x.png"}, "unknown option '-o=x.png'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--seconds", "0.000"}, "--seconds must be more than 0"},
        {{"--scale", "0", "-o", "x.png"}, "--scale must be 1 to 16, not 0"},
        {{"--deltas", "16,,17"}, "--deltas: empty value in '16,,17'"},
        {{"--at", "1.5"}, "--at: expected SECONDS:KEY, got '1.5'"},
        {{"--key", "3:F6"}, "--key: unknown key 'F6' (use F1 to F5, ESC or a virtual-key code)"},
        {{"--scale", "2", "--seconds", "1", "--frames", "2"},
         "--seconds cannot be used with --frames"},
        {{"--scale", "2", "--frame", "9"},
         "--scale applies to -o outputs only (--raw is never "
         "scaled)"},
    };
    for (const Case& c : cases)
    {
        RecordOptions options;
        std::string error;
        EXPECT_FALSE(ParseRecordOptions(c.args, options, error)) << c.args[0];
        EXPECT_EQ(error, c.error) << c.args[0];
    }
    RecordOptions options;
    std::string error;
    ASSERT_TRUE(ParseRecordOptions({"--seed", "1", "--help", "--bogus"}, options, error));
    EXPECT_TRUE(options.help) << "--help ends the parse";
}

// Keys in command-line order, by pass or by the clock, with the stand-in's key codes; keys past
// the last pass are dropped.
TEST(RecordOptions, KeysResolveToPasses)
{
    RecordOptions options;
    std::string error;
    ASSERT_TRUE(ParseRecordOptions({"--fps", "10", "--frames", "20", "--key", "3:esc", "--at",
                                    "0.45:F2", "--key=4:0x41", "--key", "20:F1"},
                                   options, error))
        << error;
    ASSERT_EQ(options.keys.size(), 3u);
    EXPECT_EQ(options.keys[0].pass, 3u);
    EXPECT_EQ(options.keys[0].virtualKey, VK_ESCAPE);
    EXPECT_EQ(options.keys[1].pass, 5u) << "the first pass at least 0.45 s in at 10 a second";
    EXPECT_EQ(options.keys[1].virtualKey, VK_F2);
    EXPECT_EQ(options.keys[2].pass, 4u);
    EXPECT_EQ(options.keys[2].virtualKey, 0x41u);
}

struct Arrival
{
    std::uint64_t ms;
    bool writes;
    std::uint32_t delay;
};

TEST(RecordGif, TimelineMergesFramesUnderTwoHundredths)
{
    // At 60 a second the readings fall on hundredths 0, 1, 3, 5, 6, 8, 10: frame 1 joins
    // frame 0's group, frame 2 closes it after 3 cs (showing frame 1), frame 4 joins frame 3.
    const std::vector<Arrival> sixty = {{0, false, 0}, {16, false, 0}, {33, true, 3},
                                        {50, true, 2}, {66, false, 0}, {83, true, 3},
                                        {100, true, 2}};
    // Ten a second: every frame stands alone for 10 cs.
    const std::vector<Arrival> ten = {{0, false, 0}, {100, true, 10}, {200, true, 10}};
    // A thousand a second: groups of 20 frames, each shown for 2 cs.
    std::vector<Arrival> thousandBuilt;
    for (std::uint64_t ms = 0; ms <= 60; ++ms)
        thousandBuilt.push_back({ms, ms != 0 && ms % 20 == 0, 2});
    const std::vector<Arrival>& thousand = thousandBuilt;
    for (const std::vector<Arrival>* arrivals : {&sixty, &ten, &thousand})
    {
        GifTimeline timeline;
        for (const Arrival& arrival : *arrivals)
        {
            std::uint32_t delay = 0;
            EXPECT_EQ(timeline.Arrive(arrival.ms, delay), arrival.writes) << arrival.ms;
            if (arrival.writes)
            {
                EXPECT_EQ(delay, arrival.delay) << arrival.ms;
            }
        }
    }
}

TEST(RecordGif, TimelineEndKeepsTheTotalAndAtLeastTwo)
{
    GifTimeline timeline;
    std::uint32_t delay = 0;
    timeline.Arrive(0, delay);
    timeline.Arrive(33, delay);
    EXPECT_EQ(timeline.Finish(100), 7u); // 100 ms end: 10 cs in all, 3 already written
    EXPECT_EQ(timeline.Finish(33), 2u);  // a stopped clock still shows its last image
}

TEST(RecordColour, ExpansionAndBt601)
{
    struct Case
    {
        std::uint16_t word;
        Rgb8 rgb;
        Yuv8 yuv;
    };
    const Case cases[] = {
        {0x0000, {0, 0, 0}, {16, 128, 128}},        {0xFFFF, {255, 255, 255}, {235, 128, 128}},
        {0x07E0, {0, 255, 0}, {144, 54, 34}},       // the program's green
        {0xE71C, {231, 227, 231}, {213, 129, 129}}, // grey 28: green has one bit more
        {0x0841, {8, 8, 8}, {23, 128, 128}},        // grey 1
        {0xF800, {255, 0, 0}, {82, 90, 240}},       {0x001F, {0, 0, 255}, {41, 240, 110}},
    };
    for (const Case& c : cases)
    {
        const Rgb8 rgb = ExpandPixel(c.word);
        EXPECT_EQ(rgb.r, c.rgb.r) << c.word;
        EXPECT_EQ(rgb.g, c.rgb.g) << c.word;
        EXPECT_EQ(rgb.b, c.rgb.b) << c.word;
        const Yuv8 yuv = Bt601FromRgb(rgb);
        EXPECT_EQ(yuv.y, c.yuv.y) << c.word;
        EXPECT_EQ(yuv.u, c.yuv.u) << c.word;
        EXPECT_EQ(yuv.v, c.yuv.v) << c.word;
    }
}

} // namespace
