// The recorder's parts in memory: the virtual clock schedules, numbered file names, the command
// line's exact messages, the GIF timeline, the colour conversions and the trace line.
#include "clock_schedule.h"
#include "frame_writers.h"
#include "record_options.h"
#include "trace_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Lists the steps the clock takes before passes 1 to `passes`. Pass 0 has no step before it, so
// the loop starts at 1 and the result holds exactly `passes` entries, none for 0. With the
// readings 0, 16, 33 and two passes it returns {16, 17}.
std::vector<std::uint32_t> Steps(const ClockSchedule& schedule, std::uint64_t passes)
{
    std::vector<std::uint32_t> steps;
    for (std::uint64_t pass = 1; pass <= passes; ++pass)
        steps.push_back(StepBeforePass(schedule, pass));
    return steps;
}

// FrameRateSchedule takes frames per thousand seconds, so 60000 is 60 a second. Each step is the
// difference of two floored readings, not a rounded period, so no error piles up: the six steps
// add up to 100 ms, where six steps of 16 would give 96.
TEST(RecordClock, StepsOfEachSchedule)
{
    // 60 a second: readings 0, 16, 33, 50, 66, 83, 100.
    EXPECT_EQ(Steps(FrameRateSchedule(60000), 6),
              (std::vector<std::uint32_t>{16, 17, 17, 16, 17, 17}));
    // 29.97 a second: floor(k * 1000 / 29.97) = 0, 33, 66, 100, 133.
    EXPECT_EQ(Steps(FrameRateSchedule(29970), 4), (std::vector<std::uint32_t>{33, 33, 34, 33}));
    EXPECT_EQ(Steps(FixedStepSchedule(40), 3), (std::vector<std::uint32_t>{40, 40, 40}));
    // The last listed step repeats once the list runs out, so passes 3, 4 and 5 all get 100.
    EXPECT_EQ(Steps(StepListSchedule({5, 7, 100}), 5),
              (std::vector<std::uint32_t>{5, 7, 100, 100, 100}));
    // 5 + 7 + 100 + 100 + 100 = 312: the elapsed time counts the repeated last step too.
    EXPECT_EQ(ElapsedAtPass(StepListSchedule({5, 7, 100}), 5), 312u);
    EXPECT_EQ(ElapsedAtPass(FrameRateSchedule(60000), 0), 0u);
}

// FirstPassAtLeast turns a time back into a pass: the lowest pass whose reading is at or past that
// time, or no value if the clock never reaches it.
TEST(RecordClock, FirstPassAtLeast)
{
    const ClockSchedule sixty = FrameRateSchedule(60000);
    EXPECT_EQ(FirstPassAtLeast(sixty, 0), 0u);
    // Pass 3 reads floor(3 * 1000 / 60) = 50, and a reading equal to the target counts. One
    // millisecond more moves the answer to pass 4, which reads 66.
    EXPECT_EQ(FirstPassAtLeast(sixty, 50), 3u);
    EXPECT_EQ(FirstPassAtLeast(sixty, 51), 4u);
    // --seconds 10 at 60 a second: exactly 600 passes lie before 10,000 ms.
    EXPECT_EQ(FirstPassAtLeast(sixty, 10000), 600u);
    // The readings run 0, 300, 400, 500 and on: 300 + 7 * 100 = 1000 falls on pass 8.
    EXPECT_EQ(FirstPassAtLeast(StepListSchedule({300, 100}), 1000), 8u);
    // A clock that stands still never gets anywhere.
    EXPECT_FALSE(FirstPassAtLeast(FixedStepSchedule(0), 1).has_value());
    // The first step moves the clock to 100, but the repeated last step is 0, so 101 is out of
    // reach.
    EXPECT_FALSE(FirstPassAtLeast(StepListSchedule({100, 0}), 101).has_value());
    // The largest steps must not overflow the 64-bit count.
    EXPECT_EQ(FirstPassAtLeast(FixedStepSchedule(0xFFFFFFFFu), 0xFFFFFFFFull * 3), 3u);
}

// The rate of a video file is a fraction in lowest terms, so that rates such as 29.97 stay exact.
TEST(RecordClock, VideoFrameRate)
{
    struct Case
    {
        ClockSchedule schedule;
        std::uint64_t num, den;
    };
    // 29970 / 1000 reduces to 2997 / 100, and a fixed step of 16 ms gives 1000 / 16 = 125 / 2. A
    // step list is judged by its first step alone, so {40, 16} gives 25 / 1. A first step of 0 has
    // no rate of its own and gives 60 / 1.
    const Case cases[] = {
        {FrameRateSchedule(60000), 60, 1},   {FrameRateSchedule(29970), 2997, 100},
        {FrameRateSchedule(12500), 25, 2},   {FixedStepSchedule(40), 25, 1},
        {FixedStepSchedule(16), 125, 2},     {FixedStepSchedule(0), 60, 1},
        {StepListSchedule({40, 16}), 25, 1}, {StepListSchedule({0, 16}), 60, 1},
    };
    for (const Case& c : cases)
    {
        // Both results start at 0, which no case expects, so a call that left one of them unset
        // would fail.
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
    // The width is a minimum, not a limit: 123456 in `%05d` keeps its six digits. Without a
    // leading 0 the padding is spaces, on the left, or on the right after a minus sign. `%%` comes
    // out as a single percent sign.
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
        // A refused pattern ends the test here, because the next line would format a name that was
        // never parsed.
        ASSERT_TRUE(ParseNumberedName(c.pattern, pattern, error)) << c.pattern << ": " << error;
        EXPECT_EQ(FormatNumberedName(pattern, c.number), c.name);
    }
    // Any conversion but one %d, and widths that printf would take but a file name does not
    // need, are refused: the user's text never reaches printf.
    for (const char* bad : {"f%s.png", "f%d%d.png", "f%n.png", "f%.png", "f%", "f%x.png",
                            "f%123d.png", "f%5.2d.png", "100%.png", "%%.png"})
    {
        // The error text is new for each pattern, so the words of one refusal cannot stand in for
        // a missing message in the next.
        NumberedName pattern;
        std::string error;
        // `%%.png` is refused because it has no number at all: a numbered name needs exactly one
        // `%d`, and an escaped percent sign does not count as one.
        EXPECT_FALSE(ParseNumberedName(bad, pattern, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

// A bad command line is refused with the first fault in command-line order, in these words; the
// checks between options come after every option was read.
TEST(RecordOptions, BadCommandLinesTellTheFirstFaultInItsOwnWords)
{
    struct Case
    {
        // The arguments without the program name: the first entry is already an option.
        std::vector<std::string> args;
        // The whole message, compared word for word. It lacks the `tvstatic-record: ` prefix,
        // which the run tests find on the standard error of the process.
        const char* error;
    };
    // Several rows hold two faults to pin down which one is told. In `--frames 0 --bogus` the
    // value is checked as it is read, so the unknown option behind it is not reached. In `--scale
    // 2 --seconds 1 --frames 2` both rules between options are broken, and the one about --seconds
    // comes first. `--trace --trace=1` complains of the value, not of the repetition. With
    // `--seconds 1 --frame-ms 0` the clock never moves, so there is no pass count to work out.
    const Case cases[] = {
        // Names, values and flags.
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=3", "--help"}, "unknown option '--bogus=3'"},
        {{"-o=x.png"}, "unknown option '-o=x.png'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--fps", "30", "--frame-ms"}, "--frame-ms needs a value"},
        {{"--trace=1"}, "--trace takes no value"},
        {{"--trace", "--trace=1"}, "--trace takes no value"},
        {{"--help=1"}, "--help takes no value"},
        {{"--seed", "1", "--seed", "2"}, "--seed given twice"},
        {{"--fps", "30", "--fps", "40"}, "--fps given twice"},
        {{"-o", "a.png", "-o", "b.png"}, "-o given twice"},
        {{"--trace", "--trace"}, "--trace given twice"},
        {{"--fps", "60", "--frame-ms", "16"}, "--frame-ms cannot be used with --fps"},
        {{"--fps", "30", "--frame-ms", "10", "--bogus"}, "--frame-ms cannot be used with --fps"},
        {{"--deltas", "16", "--fps", "60"}, "--fps cannot be used with --deltas"},
        // Whole numbers.
        {{"--frames", "abc"}, "--frames: 'abc' is not a whole number"},
        {{"--frames", "-3"}, "--frames: negative numbers are not allowed (-3)"},
        {{"--frames", "0"}, "--frames must be at least 1"},
        {{"--frames", "0", "--bogus"}, "--frames must be at least 1"},
        {{"--frames", "4294967296"}, "--frames: 4294967296 is out of range (0 to 4294967295)"},
        {{"--seed", "99999999999999999999999"},
         "--seed: 99999999999999999999999 is out of range (0 to 4294967295)"},
        {{"--clock-start", "4294967296"},
         "--clock-start: 4294967296 is out of range (0 to 4294967295)"},
        {{"--frame-ms", "1e3"}, "--frame-ms: '1e3' is not a whole number"},
        // Too many digits are told before what follows them; hex is for key codes only.
        {{"--seed", "99999999999999999999x"},
         "--seed: 99999999999999999999x is out of range (0 to 4294967295)"},
        {{"--seed", "4294967296x"}, "--seed: 4294967296x is out of range (0 to 4294967295)"},
        {{"--seed", "12x99999999999999999999"},
         "--seed: '12x99999999999999999999' is not a whole number"},
        {{"--seed", "+1"}, "--seed: '+1' is not a whole number"},
        {{"--seed", "0x10"}, "--seed: '0x10' is not a whole number"},
        {{"--scale", "0", "-o", "x.png"}, "--scale must be 1 to 16, not 0"},
        {{"--scale", "17", "-o", "x.png"}, "--scale must be 1 to 16, not 17"},
        {{"--scale", "4294967296", "-o", "x.png"},
         "--scale: 4294967296 is out of range (0 to 4294967295)"},
        {{"--deltas", "16,,17"}, "--deltas: empty value in '16,,17'"},
        {{"--deltas", "16,"}, "--deltas: empty value in '16,'"},
        {{"--deltas", ""}, "--deltas: empty value in ''"},
        // Decimal numbers.
        {{"--fps", "0"}, "--fps must be more than 0"},
        {{"--seconds", "0"}, "--seconds must be more than 0"},
        {{"--seconds", "0.000"}, "--seconds must be more than 0"},
        {{"--fps", "1.2345"}, "--fps: 1.2345 has more than three decimals"},
        {{"--fps", "1.99999999999999999999999"},
         "--fps: 1.99999999999999999999999 has more than three decimals"},
        {{"--fps", "1."}, "--fps: '1.' is not a number"},
        {{"--fps", ".5"}, "--fps: '.5' is not a number"},
        {{"--fps", "1.2.3"}, "--fps: '1.2.3' is not a number"},
        {{"--fps", "1.+5"}, "--fps: '1.+5' is not a number"},
        {{"--fps", "1000000.001"}, "--fps: 1000000.001 is out of range"},
        {{"--fps", "99999999999999999999999.5"},
         "--fps: 99999999999999999999999.5 is out of range"},
        // Keys.
        {{"--key", "3"}, "--key: expected PASS:KEY, got '3'"},
        {{"--at", "1.5"}, "--at: expected SECONDS:KEY, got '1.5'"},
        {{"--key", "3:F6"}, "--key: unknown key 'F6' (use F1 to F5, ESC or a virtual-key code)"},
        {{"--key", "3:"}, "--key: empty key name"},
        {{"--key", ":F1"}, "--key: empty value"},
        {{"--key", "1:0x100"}, "--key: 0x100 is out of range (0 to 255)"},
        {{"--key", "1:0x"}, "--key: '0x' is not a whole number"},
        {{"--key", "1:0xg"}, "--key: '0xg' is not a whole number"},
        {{"--at", "x:F1"}, "--at: 'x' is not a number"},
        {{"--at", "4294967295.001:F1"}, "--at: 4294967295.001 is out of range"},
        // File names.
        {{"--raw", ""}, "--raw: empty file name"},
        {{"-o", ""}, "-o: empty file name"},
        {{"-o", "x.bmp"},
         "-o: cannot tell the format of 'x.bmp' (name it .png, .gif or .y4m, f%05d.png, or - for "
         "Y4M on stdout)"},
        {{"-o", "f%s.png"},
         "-o: 'f%s.png': a numbered name takes one %d (like %05d) and %% for a percent sign"},
        {{"-o", "f%d%d.png"}, "-o: 'f%d%d.png': a numbered name takes only one %d"},
        {{"-o", "f%d.gif"}, "-o: a numbered name must end in .png ('f%d.gif')"},
        // The rules between options.
        {{"--seconds", "2", "--frames", "10"}, "--seconds cannot be used with --frames"},
        {{"--scale", "2", "--seconds", "1", "--frames", "2"},
         "--seconds cannot be used with --frames"},
        {{"--seconds", "1", "--frame-ms", "0"},
         "--seconds: the clock takes more than 4294967295 passes to get there"},
        {{"-o", "-", "--trace"},
         "only one of --trace, --raw - and -o - can write to standard output"},
        {{"--raw", "-", "--trace"},
         "only one of --trace, --raw - and -o - can write to standard output"},
        {{"--raw", "-", "-o", "-"},
         "only one of --trace, --raw - and -o - can write to standard output"},
        {{"--scale", "2"}, "--scale applies to -o outputs only (--raw is never scaled)"},
        {{"--scale", "2", "--frame", "9"},
         "--scale applies to -o outputs only (--raw is never scaled)"},
        {{"--frame", "2"}, "--frame applies to -o with a single .png only"},
        {{"--frame", "2", "-o", "x.gif"}, "--frame applies to -o with a single .png only"},
        {{"--frames", "5", "--frame", "5", "-o", "x.png"},
         "--frame 5 is out of range: the run has 5 frames, 0 to 4"},
    };
    for (const Case& c : cases)
    {
        // Each row gets its own options and error text, which keeps the results of one command
        // line out of the next.
        RecordOptions options;
        std::string error;
        // The arguments joined by spaces, shown only when a check fails, to tell which row it was.
        std::string shown;
        for (const std::string& arg : c.args)
            shown += " " + arg;
        EXPECT_FALSE(ParseRecordOptions(c.args, options, error)) << shown;
        EXPECT_EQ(error, c.error) << shown;
    }
    RecordOptions options;
    std::string error;
    // The parse succeeds at --help and never reaches `--bogus`. In the other order, as in the row
    // `--bogus=3 --help` above, the unknown option is refused first.
    ASSERT_TRUE(ParseRecordOptions({"--seed", "1", "--help", "--bogus"}, options, error));
    EXPECT_TRUE(options.help) << "--help ends the parse";
}

// The values at the ends of their ranges are taken, and a decimal frame rate stays exact.
TEST(RecordOptions, ValuesAtTheEndsOfTheirRanges)
{
    // The same options object goes through four parses in a row. A later --fps must not count as
    // given twice, since repetition is judged within one command line.
    RecordOptions options;
    std::string error;
    ASSERT_TRUE(ParseRecordOptions({"--seed", "4294967295", "--frames", "4294967295",
                                    "--clock-start", "4294967295", "--fps", "1000000", "--scale",
                                    "16", "-o", "x.png", "--key", "0:0xFF", "--key", "1:255"},
                                   options, error))
        << error;
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_EQ(options.passes, 4294967295u);
    EXPECT_EQ(options.clockStart, 4294967295u);
    EXPECT_EQ(options.clock.rateNum, 1000000u);
    EXPECT_EQ(options.clock.rateDen, 1u);
    EXPECT_EQ(options.scale, 16u);
    // 0xFF and 255 are the same code in hex and in decimal, the highest that is allowed. Passes 0
    // and 1 lie inside the run, so both keys are kept.
    ASSERT_EQ(options.keys.size(), 2u);
    EXPECT_EQ(options.keys[0].virtualKey, 255u);
    EXPECT_EQ(options.keys[1].virtualKey, 255u);

    ASSERT_TRUE(ParseRecordOptions({"--fps", "29.97"}, options, error)) << error;
    // 29.97 is 29970 / 1000, reduced by 10.
    EXPECT_EQ(options.clock.rateNum, 2997u);
    EXPECT_EQ(options.clock.rateDen, 100u);
    ASSERT_TRUE(ParseRecordOptions({"--fps", "0.001", "--seconds", "0.001"}, options, error))
        << error;
    EXPECT_EQ(options.clock.rateNum, 1u);
    EXPECT_EQ(options.clock.rateDen, 1000u);
    // 0.001 s is 1 ms. At one frame in 1000 s, pass 0 reads 0 and pass 1 reads 1,000,000 ms, so
    // only pass 0 lies before the end.
    EXPECT_EQ(options.passes, 1u);
    ASSERT_TRUE(ParseRecordOptions({"--seed", "0", "--frames", "1", "--deltas", "4294967295,0"},
                                   options, error))
        << error;
    // A last step of 0 stops the clock after pass 1. That is allowed here because --frames, not a
    // time to be reached, ends the run.
    EXPECT_EQ(options.clock.steps, (std::vector<std::uint32_t>{4294967295u, 0}));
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
    // Four keys were given. `20:F1` is dropped, since 20 frames are passes 0 to 19.
    ASSERT_EQ(options.keys.size(), 3u);
    EXPECT_EQ(options.keys[0].pass, 3u);
    // Key names are taken in lower case too.
    EXPECT_EQ(options.keys[0].virtualKey, VK_ESCAPE);
    EXPECT_EQ(options.keys[1].pass, 5u) << "the first pass at least 0.45 s in at 10 a second";
    EXPECT_EQ(options.keys[1].virtualKey, VK_F2);
    // The list is not sorted by pass: this key stays behind the one for pass 5, as on the command
    // line. It was given as `--key=4:0x41`, so a value may also follow an equals sign.
    EXPECT_EQ(options.keys[2].pass, 4u);
    EXPECT_EQ(options.keys[2].virtualKey, 0x41u);
}

// One frame handed to the GIF timeline at clock reading `ms`, with the answer expected from it.
struct Arrival
{
    std::uint64_t ms;
    // True if this arrival closes the group before it, so that an image can be written. The new
    // frame itself then opens the next group.
    bool writes;
    // How long the closed group is shown, in hundredths of a second; not looked at while `writes`
    // is false.
    std::uint32_t delay;
};

// Delays are differences of readings cut to whole hundredths, counted from the start of the run.
// The four delays at 60 a second, 3 + 2 + 3 + 2, therefore give exactly the 10 cs of 100 ms, with
// no drift from rounding each frame alone.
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
    // Groups close at 20, 40 and 60 ms. The arrival at 0 is left out because there is no group
    // before it to close.
    for (std::uint64_t ms = 0; ms <= 60; ++ms)
        thousandBuilt.push_back({ms, ms != 0 && ms % 20 == 0, 2});
    // The braced list in the loop below needs pointers of a single type. This const reference
    // gives `&thousand` the same type as `&sixty` and `&ten`; the address of the non-const vector
    // would not compile there.
    const std::vector<Arrival>& thousand = thousandBuilt;
    for (const std::vector<Arrival>* arrivals : {&sixty, &ten, &thousand})
    {
        // The timeline remembers the open group from one arrival to the next, so each sequence
        // needs its own.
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
    // This closes the first group after 3 cs and leaves the frame at 33 ms open; Finish gives the
    // delay of that last one.
    timeline.Arrive(33, delay);
    EXPECT_EQ(timeline.Finish(100), 7u); // 100 ms end: 10 cs in all, 3 already written
    // The end equals the last arrival here: 3 cs in all less the 3 written leaves 0, which is
    // raised to 2.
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
    // Widening repeats the top bits of each channel in the low ones, so full scale becomes 255 and
    // not 248. In 0xE71C red is 28, giving 28 * 8 + 7 = 231, and green is 56, giving 56 * 4 + 3 =
    // 227. Luma runs from 16 for black to 235 for white, and 128 means no colour in u and v.
    const Case cases[] = {
        {0x0000, {0, 0, 0}, {16, 128, 128}},        {0xFFFF, {255, 255, 255}, {235, 128, 128}},
        {0x07E0, {0, 255, 0}, {144, 54, 34}},       // the program's green
        {0xE71C, {231, 227, 231}, {213, 129, 129}}, // grey 28: green has one bit more
        {0x0841, {8, 8, 8}, {23, 128, 128}},        // grey 1
        {0xF800, {255, 0, 0}, {82, 90, 240}},       {0x001F, {0, 0, 255}, {41, 240, 110}},
    };
    for (const Case& c : cases)
    {
        const Rgb8 rgb = WidenPixel565(c.word);
        EXPECT_EQ(rgb.r, c.rgb.r) << c.word;
        EXPECT_EQ(rgb.g, c.rgb.g) << c.word;
        EXPECT_EQ(rgb.b, c.rgb.b) << c.word;
        // The conversion takes the colour just computed, not the expected one, so a wrong widening
        // can show up in these checks too.
        const Yuv8 yuv = Bt601FromRgb(rgb);
        EXPECT_EQ(yuv.y, c.yuv.y) << c.word;
        EXPECT_EQ(yuv.u, c.yuv.u) << c.word;
        EXPECT_EQ(yuv.v, c.yuv.v) << c.word;
    }
}

TEST(RecordTrace, LineNamesTheShownFieldsInOrder)
{
    std::string line;
    // Everything in this line that is not 0 comes from the initial values of TunerState. The text
    // ends with its own newline.
    FormatTraceLine(0, FrameClock{}, TunerState{}, line);
    EXPECT_EQ(line, "{\"pass\":0,\"delta\":0,\"modeFlags\":0,\"band\":1,\"receptionLevel\":3,"
                    "\"receptionStepInterval\":32,\"sweepPos\":[65536,65536,65536],"
                    "\"bandLabelVisible\":true,\"statsOffset\":0,\"blackBodyCount\":0,"
                    "\"whiteBodyCount\":0}\n");

    // Every field away from its start, the accumulators and the clock's start too, which the
    // trace leaves out; the line before is longer, and none of it may remain.
    const FrameClock clock{.lastFrameTime = 77, .frameDelta = 4294967295u, .clockStarted = true};
    TunerState tuner;
    // The flags are written as one plain number: 1 for help and 8 for the statistics make 9.
    tuner.modeFlags = MODE_HELP | MODE_STATISTICS;
    tuner.band = -1;
    tuner.receptionLevel = 0;
    tuner.receptionStepInterval = 69;
    tuner.receptionStepAcc = 5;
    // Sweep positions are written as they are stored, in decimal: 0x2A8000 is 2785280.
    tuner.sweepPos = {0x10000u, 0x2A8000u, 0u};
    tuner.blinkAcc = 6;
    tuner.bandLabelVisible = 0;
    tuner.statsAcc = 7;
    tuner.statsOffset = 800;
    tuner.statsOffsetDrawn = true;
    tuner.blackBodyCount = 123456;
    // Above the largest signed 32-bit number, so it would come out negative if it were written as
    // signed.
    tuner.whiteBodyCount = 4000000000u;
    FormatTraceLine(4294967295u, clock, tuner, line);
    EXPECT_EQ(line, "{\"pass\":4294967295,\"delta\":4294967295,\"modeFlags\":9,\"band\":-1,"
                    "\"receptionLevel\":0,\"receptionStepInterval\":69,"
                    "\"sweepPos\":[65536,2785280,0],\"bandLabelVisible\":false,\"statsOffset\":800,"
                    "\"blackBodyCount\":123456,\"whiteBodyCount\":4000000000}\n");
}

} // namespace
