// Whole runs of the tvstatic-record binary: exit codes and frame counts, the clock options and
// the timing of keys seen through --trace and --raw, every output read back by a real reader,
// outputs that cannot be written, bad command lines and signals.
#include "frame_writers.h"
#include "support/program_fixture.h"
#include "support/recorder_process.h"

#include "platform/backend.h"
#include "platform/windows_ui.h"
#include "tuner/tuner.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Pixels in one frame, 320 * 240 = 76800, at one 16-bit word each. Widening the first factor makes
// the whole product a size_t.
constexpr std::size_t FRAME_WORDS = std::size_t{FRAME_WIDTH} * FRAME_HEIGHT;
// All six green bits set, no red and no blue. The tests count pixels of this value to tell whether
// a line of text is on screen.
constexpr std::uint16_t GREEN = 0x07E0;

// Frames of a raw file, as 16-bit words.
std::vector<std::vector<std::uint16_t>> ReadRaw(const std::string& path)
{
    const std::string bytes = ReadWholeFile(path);
    // A file that ends inside a frame is reported, but reading goes on: the division below drops
    // the torn tail, so the frames before it can still be compared.
    EXPECT_EQ(bytes.size() % (FRAME_WORDS * 2), 0u) << path;
    std::vector<std::vector<std::uint16_t>> frames(bytes.size() / (FRAME_WORDS * 2));
    for (std::size_t f = 0; f < frames.size(); ++f)
    {
        frames[f].resize(FRAME_WORDS);
        for (std::size_t i = 0; i < FRAME_WORDS; ++i)
        {
            // Position of the low byte of word i in frame f; the factor 2 turns words into bytes.
            const std::size_t at = (f * FRAME_WORDS + i) * 2;
            // The low byte comes first, so the bytes E0 07 give 0x07E0 whatever the byte order of
            // the host. The casts to unsigned char are needed because a plain char of 0x80 or more
            // can be negative, and its sign bits would then fill the high byte.
            frames[f][i] =
                static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                           static_cast<unsigned char>(bytes[at + 1]) << 8);
        }
    }
    return frames;
}

using TraceLine = std::map<std::string, std::int64_t>;

// The trace as numbers by field; sweepPos becomes sweepPos0..2, true and false 1 and 0.
std::vector<TraceLine> ParseTrace(const std::string& out)
{
    // Matches a quoted name, a colon and a value. A whole bracketed list is taken as one value, so
    // the commas inside it do not end the match. The pattern is static because building a regex is
    // slow and this function runs many times.
    static const std::regex FIELD(R"re("(\w+)":(\[[0-9,]*\]|true|false|-?[0-9]+))re");
    std::vector<TraceLine> lines;
    std::istringstream in(out);
    std::string text;
    while (std::getline(in, text))
    {
        TraceLine line;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), FIELD);
             it != std::sregex_iterator(); ++it)
        {
            const std::string name = (*it)[1];
            const std::string value = (*it)[2];
            // std::stoll would throw on these two words, so they are turned into numbers first.
            if (value == "true" || value == "false")
                line[name] = value == "true" ? 1 : 0;
            else if (value.front() == '[')
            {
                // Cuts off the brackets and numbers the items: `"sweepPos":[65536,0,7]` is stored
                // as sweepPos0 = 65536, sweepPos1 = 0 and sweepPos2 = 7.
                std::istringstream items(value.substr(1, value.size() - 2));
                std::string item;
                for (int i = 0; std::getline(items, item, ','); ++i)
                    line[name + std::to_string(i)] = std::stoll(item);
            }
            else
                line[name] = std::stoll(value);
        }
        lines.push_back(line);
    }
    return lines;
}

// One field over the whole run, one value for each trace line. `at` throws if a line lacks the
// field, so a missing or misspelt name fails the test and does not read as 0.
std::vector<std::int64_t> Column(const std::vector<TraceLine>& trace, const std::string& name)
{
    std::vector<std::int64_t> values;
    values.reserve(trace.size());
    for (const TraceLine& line : trace)
        values.push_back(line.at(name));
    return values;
}

// Counts pure green pixels in the rows from `top` up to but not including `bottom`: 10 and 34
// cover rows 10 to 33.
int GreenIn(const std::vector<std::uint16_t>& frame, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x)
            count += frame[static_cast<std::size_t>(y * FRAME_WIDTH + x)] == GREEN ? 1 : 0;
    return count;
}

bool SameColour(Rgb8 a, Rgb8 b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Runs the real binary inside a scratch folder of its own for each test. Bare output names land in
// that folder, and the tests compare its whole listing, so a stray or temporary file makes them
// fail. Run starts the recorder and waits for it; Start and Wait are separate for a test that must
// act while it is still running.
class RecorderRun : public ProgramTest
{
  protected:
    // The base is set up first. If no folder could be made, the fatal failure keeps GoogleTest
    // from running the test body, so no recorder is started without a folder.
    void SetUp() override
    {
        ProgramTest::SetUp();
        dir = MakeScratchFolder("tvstatic-record-test");
        ASSERT_NE(dir, "");
    }

    // The two capture files lie beside the folder, so they are removed separately. The error codes
    // keep a file that was never created from throwing, and the base is torn down last.
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        fs::remove(dir + ".stdout", ignored);
        fs::remove(dir + ".stderr", ignored);
        ProgramTest::TearDown();
    }

    // For the test's own reading of a file; the recorder already runs in the folder and can be
    // given the bare name.
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // The recorder in the test's folder; its standard output and error go to files beside the
    // folder, so that nothing can block and the folder holds only its outputs.
    RecorderCall Call(const std::vector<std::string>& args) const
    {
        return {args, dir, dir + ".stdout", dir + ".stderr"};
    }
    // Returns while the recorder is still running, so the caller must hand the process to Wait.
    pid_t Start(const std::vector<std::string>& args) const { return StartRecorder(Call(args)); }
    // The child already has its arguments, so an empty list is enough here.
    RecorderOutcome Wait(pid_t child) const { return WaitForRecorder(child, Call({})); }
    RecorderOutcome Run(const std::vector<std::string>& args) const
    {
        return RunRecorder(Call(args));
    }

    // The order of a directory listing is unspecified, so the names are sorted to let tests
    // compare them with a fixed list. Temporary files are listed too.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir;
};

// Reads a PNG as 8-bit RGB through libpng.
bool ReadPng(const std::string& path, png_uint_32& width, png_uint_32& height,
             std::vector<std::uint8_t>& rgb)
{
    // libpng wants this structure cleared and its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return false;
    // Set between the two read calls: the header is known by now, and libpng converts whatever the
    // file holds to this format. PNG_IMAGE_SIZE below depends on it as well.
    image.format = PNG_FORMAT_RGB;
    width = image.width;
    height = image.height;
    rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means that the rows follow each other without gaps, as
    // ExpectImageShowsFrame reads them.
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

// Every pixel of an RGB image scaled `scale` times equals the bit-replicated raw word.
void ExpectImageShowsFrame(const std::uint8_t* rgb, int scale,
                           const std::vector<std::uint16_t>& frame)
{
    // `rgb` must hold FRAME_WIDTH * scale by FRAME_HEIGHT * scale pixels of three bytes, row after
    // row; its length is not known here.
    const int width = FRAME_WIDTH * scale;
    // Wrong pixels are counted and checked once at the end, since a check for each pixel could
    // print many thousands of failures for one bad image.
    int wrong = 0;
    for (int y = 0; y < FRAME_HEIGHT * scale; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::uint8_t* pixel =
                rgb + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)) *
                          3;
            // The integer division maps each block of scale by scale pixels to one source pixel:
            // at scale 3 the columns 3, 4 and 5 all come from column 1.
            const Rgb8 want = WidenPixel565(
                frame[static_cast<std::size_t>((y / scale) * FRAME_WIDTH + x / scale)]);
            wrong += SameColour({pixel[0], pixel[1], pixel[2]}, want) ? 0 : 1;
        }
    EXPECT_EQ(wrong, 0);
}

// Every frame shown goes into the raw file, so its length tells how many passes were really shown,
// beside the exit code and the message boxes on standard error.
TEST_F(RecorderRun, ExitCodesAndFrameCounts)
{
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        std::size_t frames;
        int boxes;
    };
    const Case cases[] = {
        {{"--frames", "10"}, 0, 10, 0},
        // Escape posted at pass K is removed by the peek of pass K; the quit message it posts is
        // removed by the peek of pass K + 1, whose frame is still shown: K + 2 frames.
        {{"--frames", "10", "--key", "3:ESC"}, 0, 5, 0},
        {{"--frames", "10", "--key", "0:ESC"}, 0, 2, 0},
        // The passes run out first: the backend's quit ends the run with 0.
        {{"--frames", "10", "--key", "9:ESC"}, 0, 10, 0},
        // A refused lock at pass K posts the quit message inside frame K, and the peek of the
        // same pass removes it: K + 1 frames, one box.
        {{"--frames", "10", "--fail-lock", "5"}, 2, 6, 1},
        {{"--frames", "10", "--fail-lock", "0"}, 2, 1, 1},
        // A key posted at pass K comes first in the queue: the peek of K removes it, frame K + 1
        // fails again and shows a second box, and the peek of K + 1 removes the quit.
        {{"--frames", "10", "--fail-lock", "5", "--key", "5:F1"}, 2, 7, 2},
        // The program's quit message is first in the queue when the passes run out: it wins.
        {{"--frames", "10", "--fail-lock", "9"}, 2, 10, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--seed", "1", "--raw", "out.raw"});
        const RecorderOutcome outcome = Run(args);
        SCOPED_TRACE(args[1] + " " + (args.size() > 2 ? args[3] : ""));
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_EQ(ReadRaw(Path("out.raw")).size(), c.frames);
        int boxes = 0;
        // The first search wants the full text of the box, so boxes stay at 0 if the wording is
        // wrong. Later ones only need `message box`, and start one character on so as not to find
        // the same place again.
        for (std::size_t at =
                 outcome.err.find("message box \"Wai Wai: Argh!, DirectX flummade ut!\"");
             at != std::string::npos; at = outcome.err.find("message box", at + 1))
            ++boxes;
        EXPECT_EQ(boxes, c.boxes) << outcome.err;
        // The raw file alone: no temporary file is left behind, even by runs that end with code 2.
        EXPECT_EQ(Files(), std::vector<std::string>{"out.raw"});
    }
}

// A run with no output keeps the program's exit code but says that it wrote nothing; any one
// output silences that line.
TEST_F(RecorderRun, NoOutputIsSaidOnStderr)
{
    const std::string line = "tvstatic-record: no output was asked for (-o, --raw or --trace): "
                             "nothing was written\n";
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        bool saysNothingWritten;
    };
    const Case cases[] = {
        {{}, 0, true},
        {{"--fail-lock", "2"}, 2, true},
        {{"--raw", "out.raw"}, 0, false},
        {{"-o", "out.png"}, 0, false},
        {{"--trace"}, 0, false},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--seed", "1", "--frames", "5"});
        const RecorderOutcome outcome = Run(args);
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        // Only the end of standard error is compared, because message boxes and other lines may
        // come before. The size check comes first, since the unsigned subtraction would wrap
        // around if the output were shorter than the line.
        const bool says =
            outcome.err.size() >= line.size() &&
            outcome.err.compare(outcome.err.size() - line.size(), line.size(), line) == 0;
        EXPECT_EQ(says, c.saysNothingWritten) << outcome.err;
        if (c.saysNothingWritten)
        {
            EXPECT_TRUE(Files().empty());
        }
        // Clears the folder between cases, so that the check for an empty one sees only what its
        // own run left.
        std::error_code ignored;
        for (const std::string& name : Files())
            fs::remove(Path(name), ignored);
    }
}

// The program draws into two buffers in turn. When a lock is refused nothing new is drawn, but the
// flip still happens, so the picture of two frames earlier comes back.
TEST_F(RecorderRun, FailedLockShowsTheBufferDrawnTwoFlipsBefore)
{
    // The key at pass 5 holds back the quit by one pass, so two failed frames are shown, 5 and 6,
    // and both buffers can be seen.
    const RecorderOutcome outcome =
        Run({"--seed", "3", "--fail-lock", "5", "--key", "5:F1", "--raw", "out.raw"});
    ASSERT_EQ(outcome.exitCode, 2);
    const auto frames = ReadRaw(Path("out.raw"));
    ASSERT_EQ(frames.size(), 7u);
    // Frames 3 and 4 must differ, or the next two checks could not tell which of the buffers was
    // shown.
    EXPECT_NE(frames[3], frames[4]);
    EXPECT_EQ(frames[5], frames[3]);
    EXPECT_EQ(frames[6], frames[4]);
    EXPECT_NE(outcome.err.find("pass 5: message box"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("pass 6: message box"), std::string::npos) << outcome.err;

    // Failing from pass 0 or 1 shows a buffer nothing was ever drawn into.
    for (const char* pass : {"0", "1"})
    {
        ASSERT_EQ(Run({"--seed", "3", "--fail-lock", pass, "--raw", "early.raw"}).exitCode, 2);
        const auto early = ReadRaw(Path("early.raw"));
        // Calling back() on an empty vector is undefined, so a run without frames has to stop the
        // test here.
        ASSERT_FALSE(early.empty());
        EXPECT_EQ(early.back(), std::vector<std::uint16_t>(FRAME_WORDS, 0)) << pass;
    }
}

TEST_F(RecorderRun, ClockOptionsGiveTheirDeltas)
{
    struct Case
    {
        std::vector<std::string> args;
        // What the program sees, one entry a pass. The first is 0 because no step comes before
        // pass 0.
        std::vector<std::int64_t> deltas;
    };
    const Case cases[] = {
        {{}, {0, 16, 17, 17, 16, 17, 17}},
        {{"--fps", "25"}, {0, 40, 40, 40}},
        {{"--fps", "29.97"}, {0, 33, 33, 34, 33}},
        {{"--frame-ms", "40"}, {0, 40, 40, 40}},
        {{"--frame-ms", "0"}, {0, 0, 0}},
        {{"--deltas", "5,7,100"}, {0, 5, 7, 100, 100, 100}},
        // The clock wraps between passes 1 and 2; the program still sees the true deltas.
        {{"--clock-start", "4294967290"}, {0, 16, 17, 17, 16, 17, 17}},
        {{"--clock-start", "4294967295", "--frame-ms", "1"}, {0, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args = c.args;
        // The run is made as long as the expected list, so the two columns can be compared whole.
        args.insert(args.end(),
                    {"--seed", "9", "--trace", "--frames", std::to_string(c.deltas.size())});
        const RecorderOutcome outcome = Run(args);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        const auto trace = ParseTrace(outcome.out);
        EXPECT_EQ(Column(trace, "delta"), c.deltas) << outcome.out;
        std::vector<std::int64_t> passes(c.deltas.size());
        // Fills in 0, 1, 2 and so on: the trace has one line for every pass, in order and without
        // gaps.
        std::iota(passes.begin(), passes.end(), 0);
        EXPECT_EQ(Column(trace, "pass"), passes);
    }

    // Across the wrap, with auto search spending the deltas, the run is the same run.
    const std::vector<std::string> common = {"--seed", "9",     "--trace", "--frames",
                                             "40",     "--key", "1:F3"};
    // 4294967000 is 296 ms short of 2^32, and 40 passes at 60 a second take about 650 ms, so the
    // clock wraps in the middle of the run. The trace holds no clock reading, only deltas and
    // tuner state, so both outputs must be the same text.
    std::vector<std::string> wrapped = common;
    wrapped.insert(wrapped.end(), {"--clock-start", "4294967000"});
    EXPECT_EQ(Run(wrapped).out, Run(common).out);
}

TEST_F(RecorderRun, SecondsCountThePassesBeforeTheEnd)
{
    struct Case
    {
        std::vector<std::string> args;
        std::size_t passes;
    };
    // Passes that read less than the given time are counted. At 40 ms a frame, pass 12 reads 480
    // and pass 13 reads 520, so 0.5 s makes 13 passes, 0 to 12. At 29.97 a second, pass 59 reads
    // 1968 and pass 60 reads 2002, so 2 s makes 60. With steps 300, 100, pass 8 reads exactly 1000
    // and is left out.
    const Case cases[] = {
        {{"--seconds", "1"}, 60},
        {{"--seconds", "2", "--fps", "29.97"}, 60},
        {{"--seconds", "0.5", "--frame-ms", "40"}, 13},
        {{"--seconds", "1", "--deltas", "300,100"}, 8},
        {{"--seconds", "0.001"}, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--seed", "9", "--trace"});
        const RecorderOutcome outcome = Run(args);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(ParseTrace(outcome.out).size(), c.passes) << args[1];
    }
}

// A key posted at pass 3 is handled after frame 3 was drawn, so both the trace and the picture
// change from frame 4 on.
TEST_F(RecorderRun, KeyChangesTheFrameAfterItsPass)
{
    const RecorderOutcome outcome =
        Run({"--seed", "5", "--frames", "6", "--key", "3:F1", "--trace", "--raw", "out.raw"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(Column(ParseTrace(outcome.out), "modeFlags"),
              (std::vector<std::int64_t>{0, 0, 0, 0, 1, 1}));
    const auto frames = ReadRaw(Path("out.raw"));
    ASSERT_EQ(frames.size(), 6u);
    // Frame 3 still shows the band label (rows 210 to 233) and no help line (rows 10 to 33);
    // frame 4 the other way round.
    EXPECT_EQ(GreenIn(frames[3], 10, 34), 0);
    EXPECT_GT(GreenIn(frames[3], 210, 234), 0);
    EXPECT_GT(GreenIn(frames[4], 10, 34), 0);
    EXPECT_EQ(GreenIn(frames[4], 210, 234), 0);
}

TEST_F(RecorderRun, KeyOrderAndTiming)
{
    struct Case
    {
        std::vector<std::string> args;
        // The flags at each of the six passes of the run.
        std::vector<std::int64_t> modeFlags;
    };
    // In the first row F4 is handled in pass 2 and shows as 4 in pass 3; F1 waits in the queue, is
    // handled in pass 3 and shows as 1 from pass 4. The result is 1 and not 5, because a new mode
    // replaces the one before.
    const Case cases[] = {
        // Keys of one pass go in command-line order, one handled per pass.
        {{"--key", "2:F4", "--key", "2:F1"}, {0, 0, 0, 4, 1, 1}},
        {{"--key", "2:F1", "--key", "2:F4"}, {0, 0, 0, 1, 4, 4}},
        // 50 ms: pass 3 at 60 a second (0, 16, 33, 50), pass 2 at 40 ms a frame.
        {{"--at", "0.05:F3"}, {0, 0, 0, 0, 2, 2}},
        {{"--at", "0.05:F3", "--frame-ms", "40"}, {0, 0, 0, 2, 2, 2}},
        {{"--at", "0:f5"}, {0, 8, 8, 8, 8, 8}},
        // Virtual-key codes: F3 in hex and in decimal; 0x41 ('A') changes nothing.
        {{"--key", "1:0x72"}, {0, 0, 2, 2, 2, 2}},
        {{"--key", "1:114"}, {0, 0, 2, 2, 2, 2}},
        {{"--key", "1:0x41"}, {0, 0, 0, 0, 0, 0}},
        // A key after the last pass is never posted.
        {{"--key", "6:F1", "--at", "10:F1"}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--seed", "5", "--frames", "6", "--trace"});
        const RecorderOutcome outcome = Run(args);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(Column(ParseTrace(outcome.out), "modeFlags"), c.modeFlags) << args[1];
    }
}

// Runs the same script twice, once in the recorder process and once inside the test through
// RunProgram, and expects the same pixels and the same statistics offset at each pass.
TEST_F(RecorderRun, RawAndTraceMatchTheProgramRunInProcess)
{
    const RecorderOutcome outcome =
        Run({"--seed", "12345", "--frames", "40", "--key", "2:F3", "--key", "20:F3", "--key",
             "25:F5", "--key", "30:F2", "--raw", "out.raw", "--trace"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;

    // These fields repeat the command line above: the seed is the calendar time, the frames are
    // the passes, and the keys match one for one. A change to one side must be made to the other.
    HeadlessScript script;
    script.calendarSeconds = 12345;
    script.maxPasses = 40;
    // The default clock of 60 a second, as the difference of two whole readings: pass 1 gives 16 -
    // 0 = 16 and pass 2 gives 33 - 16 = 17.
    script.deltaBeforePass = [](std::uint32_t pass) {
        return pass * 1000 / 60 - (pass - 1) * 1000 / 60;
    };
    script.keys = {{2, VK_F3}, {20, VK_F3}, {25, VK_F5}, {30, VK_F2}};
    std::vector<std::uint32_t> statsOffsets;
    // The offset has to be noted as each frame is shown, since g_tuner changes with every pass and
    // after the run only its last state is left.
    script.sink = [&statsOffsets](const HeadlessFrame&) {
        statsOffsets.push_back(g_tuner.statsOffset);
    };
    std::vector<ShownFrame> expected;
    RunProgram(script, &expected);

    const auto frames = ReadRaw(Path("out.raw"));
    // The loops below index both lists with one counter, so unequal lengths must end the test
    // first.
    ASSERT_EQ(frames.size(), expected.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], expected[i].pixels) << "frame " << i;
    const auto trace = ParseTrace(outcome.out);
    ASSERT_EQ(trace.size(), statsOffsets.size());
    for (std::size_t i = 0; i < trace.size(); ++i)
        EXPECT_EQ(trace[i].at("statsOffset"), statsOffsets[i]) << "pass " << i;
}

TEST_F(RecorderRun, DefaultSeedIsPrintedAndRepeatsTheRun)
{
    const RecorderOutcome first = Run({"--frames", "3", "--raw", "a.raw"});
    ASSERT_EQ(first.exitCode, 0);
    std::smatch match;
    // Kept in a variable because the match only points into this text, and match[1] is still used
    // for the second run.
    const std::string line = first.FirstErrorLine();
    // The whole first line must be `seed` and a number. Given back as --seed, that number has to
    // produce the same raw file byte for byte.
    ASSERT_TRUE(std::regex_match(line, match, std::regex("seed ([0-9]+)"))) << first.err;
    ASSERT_EQ(Run({"--frames", "3", "--raw", "b.raw", "--seed", match[1]}).exitCode, 0);
    EXPECT_EQ(ReadWholeFile(Path("a.raw")), ReadWholeFile(Path("b.raw")));
}

TEST_F(RecorderRun, PngHoldsTheChosenFrame)
{
    // Without --frame the PNG holds the last frame shown, index 4 of 5.
    ASSERT_EQ(
        Run({"--seed", "4", "--frames", "5", "--key", "1:F4", "--raw", "out.raw", "-o", "last.png"})
            .exitCode,
        0);
    // A second run with the same seed and key, so its picture can be compared with the raw file of
    // the first.
    ASSERT_EQ(Run({"--seed", "4", "--frames", "5", "--key", "1:F4", "--frame", "2", "--scale", "3",
                   "-o", "two.png"})
                  .exitCode,
              0);
    const auto frames = ReadRaw(Path("out.raw"));
    ASSERT_EQ(frames.size(), 5u);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(ReadPng(Path("last.png"), width, height, rgb));
    EXPECT_EQ(width, unsigned{FRAME_WIDTH});
    EXPECT_EQ(height, unsigned{FRAME_HEIGHT});
    ExpectImageShowsFrame(rgb.data(), 1, frames[4]);
    ASSERT_TRUE(ReadPng(Path("two.png"), width, height, rgb));
    // Three times 320 by 240.
    EXPECT_EQ(width, 960u);
    EXPECT_EQ(height, 720u);
    ExpectImageShowsFrame(rgb.data(), 3, frames[2]);

    // The program quits after 2 frames, so frame 5 is never shown: nothing is written.
    const RecorderOutcome early =
        Run({"--seed", "4", "--frames", "10", "--key", "0:ESC", "--frame", "5", "-o", "x.png"});
    // Frame 5 lies within the 10 frames asked for, so the command line itself is accepted. Only
    // when the run has ended after two frames is it known that the frame never came.
    EXPECT_EQ(early.exitCode, 64);
    EXPECT_NE(early.FirstErrorLine().find("--frame 5"), std::string::npos) << early.err;
    EXPECT_FALSE(fs::exists(Path("x.png")));
}

TEST_F(RecorderRun, NumberedPngsOnePerFrame)
{
    ASSERT_EQ(
        Run({"--seed", "4", "--frames", "4", "--raw", "out.raw", "--scale", "2", "-o", "f%03d.png"})
            .exitCode,
        0);
    // Numbering starts at 0, and the zero padding keeps the sorted listing in frame order.
    EXPECT_EQ(Files(), (std::vector<std::string>{"f000.png", "f001.png", "f002.png", "f003.png",
                                                 "out.raw"}));
    const auto frames = ReadRaw(Path("out.raw"));
    for (std::size_t k = 0; k < 4; ++k)
    {
        png_uint_32 width = 0;
        png_uint_32 height = 0;
        std::vector<std::uint8_t> rgb;
        ASSERT_TRUE(ReadPng(Path("f00" + std::to_string(k) + ".png"), width, height, rgb));
        EXPECT_EQ(width, 2u * FRAME_WIDTH);
        EXPECT_EQ(height, 2u * FRAME_HEIGHT);
        ExpectImageShowsFrame(rgb.data(), 2, frames[k]);
    }
}

// Owns an open GIF. The destructor closes it even when a failed ASSERT leaves the test early,
// which a close at the end of the test body would miss.
struct GifRead
{
    GifFileType* gif = nullptr;
    ~GifRead()
    {
        int error = 0;
        // The pointer is still null if the file could not be opened.
        if (gif != nullptr)
            DGifCloseFile(gif, &error);
    }
};

// Opens a GIF and reads all of it into `read`.
void SlurpGif(GifRead& read, const std::string& path)
{
    int error = 0;
    // The ASSERTs below only leave this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well and not go on with a null pointer.
    read.gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(read.gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(read.gif), GIF_OK) << GifErrorString(read.gif->Error);
}

// The colours of one slurped image, as RGB.
std::vector<Rgb8> GifImageColours(const GifFileType* gif, int index)
{
    const SavedImage& image = gif->SavedImages[index];
    // A colour map of the image itself takes precedence over the one shared by the whole file.
    const ColorMapObject* map =
        image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    std::vector<Rgb8> colours;
    const int pixels = image.ImageDesc.Width * image.ImageDesc.Height;
    for (int i = 0; i < pixels; ++i)
    {
        // The raster holds indexes into the map, not colours.
        const GifColorType c = map->Colors[image.RasterBits[i]];
        colours.push_back({c.Red, c.Green, c.Blue});
    }
    return colours;
}

// Turns the palette image into plain RGB bytes so that the check used for PNG files can compare it
// with a raw frame.
void ExpectGifImageShowsFrame(const GifFileType* gif, int index, int scale,
                              const std::vector<std::uint16_t>& frame)
{
    const std::vector<Rgb8> colours = GifImageColours(gif, index);
    std::vector<std::uint8_t> rgb;
    for (const Rgb8& c : colours)
        rgb.insert(rgb.end(), {c.r, c.g, c.b});
    // Stops before the comparison would read past the end. It also demands that each image covers
    // the whole frame: at scale 2 that is 76800 * 12 = 921600 bytes.
    ASSERT_EQ(rgb.size(), FRAME_WORDS * static_cast<std::size_t>(scale * scale * 3));
    ExpectImageShowsFrame(rgb.data(), scale, frame);
}

TEST_F(RecorderRun, GifIsTimedByTheClockAndLoops)
{
    ASSERT_EQ(Run({"--seed", "8", "--frames", "60", "--key", "5:F3", "--scale", "2", "--raw",
                   "out.raw", "-o", "out.gif"})
                  .exitCode,
              0);
    const auto frames = ReadRaw(Path("out.raw"));
    GifRead read;
    ASSERT_NO_FATAL_FAILURE(SlurpGif(read, Path("out.gif")));
    EXPECT_EQ(read.gif->SWidth, 2 * FRAME_WIDTH);
    EXPECT_EQ(read.gif->SHeight, 2 * FRAME_HEIGHT);

    // NETSCAPE2.0 with a loop count of 0: forever.
    const SavedImage& first = read.gif->SavedImages[0];
    bool loops = false;
    // The application's name and its data are two extension blocks in a row, so the loop looks at
    // neighbouring pairs and stops one short of the end.
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i)
    {
        const ExtensionBlock& block = first.ExtensionBlocks[i];
        const ExtensionBlock& next = first.ExtensionBlocks[i + 1];
        // The data block is a 1 followed by the loop count in two bytes, low byte first; both are
        // 0 here.
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3)
            loops = next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0;
    }
    EXPECT_TRUE(loops);

    // 60 frames at 60 a second last one second; no delay is under 2 cs.
    int total = 0;
    for (int i = 0; i < read.gif->ImageCount; ++i)
    {
        // The delay of an image is kept in its graphics control block, in hundredths of a second.
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(read.gif, i, &control), GIF_OK);
        EXPECT_GE(control.DelayTime, 2) << i;
        total += control.DelayTime;
    }
    // Frame 59 arrives at 983 ms, on hundredth 98. The run ends at 1000 ms, so the last image gets
    // the 2 cs that bring the total to 100.
    EXPECT_EQ(total, 100);
    // Frames that come less than 2 cs after the start of a group share its image, so there are
    // fewer images than frames.
    EXPECT_LT(read.gif->ImageCount, 60);
    // Frames 0 and 1 are 1 cs apart: the first image is the later of the two. The last image
    // is the last frame.
    ExpectGifImageShowsFrame(read.gif, 0, 2, frames[1]);
    ExpectGifImageShowsFrame(read.gif, read.gif->ImageCount - 1, 2, frames.back());
}

// At 100 ms a frame none are merged: each image is one frame for 10 cs. The last one gets its
// delay from the end of the run at 500 ms, as no frame comes after it.
TEST_F(RecorderRun, GifAtTenFramesASecondKeepsEveryFrame)
{
    ASSERT_EQ(Run({"--seed", "8", "--frames", "5", "--frame-ms", "100", "--key", "1:F5", "--raw",
                   "out.raw", "-o", "out.gif"})
                  .exitCode,
              0);
    const auto frames = ReadRaw(Path("out.raw"));
    GifRead read;
    ASSERT_NO_FATAL_FAILURE(SlurpGif(read, Path("out.gif")));
    ASSERT_EQ(read.gif->ImageCount, 5);
    for (int i = 0; i < 5; ++i)
    {
        GraphicsControlBlock control{};
        ASSERT_EQ(DGifSavedExtensionToGCB(read.gif, i, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, 10);
        ExpectGifImageShowsFrame(read.gif, i, 1, frames[static_cast<std::size_t>(i)]);
    }
}

TEST_F(RecorderRun, Y4mPlanesAndStandardOutput)
{
    ASSERT_EQ(Run({"--seed", "6", "--frames", "4", "--key", "0:F4", "--scale", "2", "--raw",
                   "out.raw", "-o", "out.y4m"})
                  .exitCode,
              0);
    const auto frames = ReadRaw(Path("out.raw"));
    const std::string video = ReadWholeFile(Path("out.y4m"));
    // The size is the scaled one. C444 means that u and v have the full resolution, so all three
    // planes are equally large.
    const std::string header = "YUV4MPEG2 W640 H480 F60:1 Ip A1:1 C444\n";
    ASSERT_EQ(video.substr(0, header.size()), header);
    constexpr std::size_t SCALED_WIDTH = 2 * FRAME_WIDTH;
    // Bytes in one plane at scale 2: twice the width and twice the height make 4 * 76800 = 307200.
    const std::size_t plane = 4 * FRAME_WORDS;
    // Four frames, each with the six bytes of `FRAME` and its newline, then three planes. With the
    // size known to be right, the indexing below stays inside the file.
    ASSERT_EQ(video.size(), header.size() + 4 * (6 + 3 * plane));
    for (std::size_t f = 0; f < 4; ++f)
    {
        const std::size_t start = header.size() + f * (6 + 3 * plane);
        ASSERT_EQ(video.substr(start, 6), "FRAME\n");
        int wrong = 0;
        for (std::size_t y = 0; y < 2 * FRAME_HEIGHT; ++y)
            for (std::size_t x = 0; x < SCALED_WIDTH; ++x)
            {
                const Yuv8 want =
                    Bt601FromRgb(WidenPixel565(frames[f][(y / 2) * FRAME_WIDTH + x / 2]));
                // Place of the pixel in the y plane; its u and v lie one and two planes further
                // on.
                const std::size_t at = start + 6 + y * SCALED_WIDTH + x;
                // The string holds plain chars, which can be negative; without the cast, values of
                // 128 and more would not equal the expected ones.
                const auto byte = [&video](std::size_t i) {
                    return static_cast<std::uint8_t>(video[i]);
                };
                wrong += (byte(at) == want.y && byte(at + plane) == want.u &&
                          byte(at + 2 * plane) == want.v)
                             ? 0
                             : 1;
            }
        EXPECT_EQ(wrong, 0) << "frame " << f;
    }

    const RecorderOutcome piped =
        Run({"--seed", "6", "--frames", "4", "--key", "0:F4", "--scale", "2", "-o", "-"});
    ASSERT_EQ(piped.exitCode, 0);
    // Compared as true or false, because EXPECT_EQ would try to print two videos of more than
    // three megabytes.
    EXPECT_TRUE(piped.out == video);

    const RecorderOutcome step =
        Run({"--seed", "6", "--frames", "2", "--frame-ms", "40", "-o", "-"});
    // 40 ms a frame is written as 25:1. Only the text up to the first newline is compared, since
    // the frames follow it.
    EXPECT_EQ(step.out.substr(0, step.out.find('\n')), "YUV4MPEG2 W320 H240 F25:1 Ip A1:1 C444");
}

TEST_F(RecorderRun, Y4mReadByFfprobe)
{
    // The command gives a non-zero status where the tool is missing; the test is then skipped and
    // does not fail.
    if (std::system("command -v ffprobe >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffprobe is not installed";
    ASSERT_EQ(Run({"--seed", "6", "--frames", "12", "--fps", "29.97", "-o", "out.y4m"}).exitCode,
              0);
    // -count_frames makes ffprobe read through the video, so nb_read_frames counts the frames that
    // are really there.
    const std::string command = "ffprobe -v error -count_frames -select_streams v:0 "
                                "-show_entries stream=width,height,pix_fmt,r_frame_rate,"
                                "nb_read_frames -of default=noprint_wrappers=1 " +
                                Path("out.y4m") + " > " + Path("probe.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string probe = ReadWholeFile(Path("probe.txt"));
    // Each pair is searched for separately, so the order in which ffprobe prints them does not
    // matter.
    for (const char* want : {"width=320", "height=240", "pix_fmt=yuv444p", "r_frame_rate=2997/100",
                             "nb_read_frames=12"})
        EXPECT_NE(probe.find(want), std::string::npos) << want << " in\n" << probe;
}

TEST_F(RecorderRun, UnwritableOutputsLeaveNothingBehind)
{
    // /dev/full can be opened, but every write to it fails for lack of space. Through this link
    // the failure also comes up under a name that ends in .y4m.
    fs::create_symlink("/dev/full", Path("full.y4m"));
    // A folder that already has the name of the output, so no file can be put in its place.
    fs::create_directory(Path("taken.png"));
    // The paths fail at different stages: a folder that does not exist, a device that takes no
    // data, a file system in which no file can be created, and a name that is already taken.
    const std::vector<std::vector<std::string>> cases = {
        {"-o", "/nonexistent-folder/out.png"},
        {"--raw", "/nonexistent-folder/out.raw"},
        {"-o", "/nonexistent-folder/f%03d.png"},
        {"--raw", "/dev/full"},
        {"-o", "full.y4m"},
        {"-o", "/proc/out.gif"},
        {"-o", "/proc/f%d.png"},
        {"-o", "taken.png"},
        // The GIF is fine, the raw file is not: neither is left.
        {"-o", "good.gif", "--raw", "/dev/full"},
    };
    for (const auto& outputs : cases)
    {
        std::vector<std::string> args = outputs;
        args.insert(args.end(), {"--seed", "2", "--frames", "3"});
        const RecorderOutcome outcome = Run(args);
        EXPECT_EQ(outcome.exitCode, 74) << outputs[1] << ": " << outcome.err;
        // rfind with position 0 looks only at the start, so this checks that the line begins with
        // the program name.
        EXPECT_EQ(outcome.FirstErrorLine().rfind("tvstatic-record: ", 0), 0u) << outcome.err;
        // Only the two entries made above remain: no temporary file and no finished output, not
        // even good.gif from the last row.
        EXPECT_EQ(Files(), (std::vector<std::string>{"full.y4m", "taken.png"})) << outputs[1];
        EXPECT_TRUE(fs::is_directory(Path("taken.png")));
    }
    // The device must still be there as a device, neither removed nor replaced by an ordinary
    // file.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// What only the process shows of a bad command line (every message is checked in memory): exit
// 64, the reason and the usage line on stderr, nothing on stdout and no file, for faults of the
// parse and of the rules checked after it.
TEST_F(RecorderRun, BadCommandLinesAreRefused)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-o", "x.bmp"},
         "-o: cannot tell the format of 'x.bmp' (name it .png, .gif or .y4m, f%05d.png, or - for "
         "Y4M on stdout)"},
        {{"--raw", "-", "-o", "-"},
         "only one of --trace, --raw - and -o - can write to standard output"},
        {{"--frames", "5", "--frame", "5", "-o", "x.png"},
         "--frame 5 is out of range: the run has 5 frames, 0 to 4"},
    };
    for (const Case& c : cases)
    {
        const RecorderOutcome outcome = Run(c.args);
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(outcome.exitCode, 64);
        // All of standard error is compared, so nothing else may be printed, not even the `seed`
        // line: the refusal comes before the run begins.
        EXPECT_EQ(outcome.err, "tvstatic-record: " + std::string(c.error) +
                                   "\nusage: tvstatic-record [options]  (tvstatic-record --help "
                                   "lists them)\n");
        EXPECT_TRUE(outcome.out.empty());
        EXPECT_TRUE(Files().empty());
    }
}

TEST_F(RecorderRun, HelpAndVersion)
{
    const RecorderOutcome help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Only the presence of each option is checked, so the help text can be reworded or reordered
    // freely.
    for (const char* option : {"--seed", "--frames", "--seconds", "--fps", "--frame-ms", "--deltas",
                               "--clock-start", "--key", "--at", "--fail-lock", "--raw", "-o FILE",
                               "--scale", "--frame K", "--trace", "--version", "Exit status"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    const RecorderOutcome version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("tvstatic-record ", 0), 0u);
}

TEST_F(RecorderRun, SignalsStopTheRunAndRemoveTheTemporaryFiles)
{
    // Both signals use the same folder in turn, so the second round also relies on the first
    // having left it empty.
    for (const int signal : {SIGTERM, SIGINT})
    {
        // So many frames that the recorder cannot finish before the signal arrives.
        const pid_t child =
            Start({"--seed", "2", "--frames", "4294967295", "--raw", "out.raw", "-o", "out.gif"});
        // Wait until both temporary files exist and frames are flowing into the raw one.
        bool flowing = false;
        // Waits 5 ms between looks and gives up after 2000 of them, at least ten seconds, so a
        // recorder that never writes cannot hang the test.
        for (int tries = 0; tries < 2000 && !flowing; ++tries)
        {
            // Counted afresh at each look. A file counts once its name contains `.tmp-` and it is
            // larger than one raw frame, and both outputs have to get there.
            int temporaries = 0;
            for (const std::string& name : Files())
                if (name.find(".tmp-") != std::string::npos &&
                    fs::file_size(Path(name)) > RAW_FRAME_BYTES)
                    ++temporaries;
            flowing = temporaries == 2;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // EXPECT and not ASSERT: the test must go on to signal the child and wait for it, or the
        // recorder would be left running.
        EXPECT_TRUE(flowing);
        kill(child, signal);
        const RecorderOutcome outcome = Wait(child);
        // 143 for SIGTERM and 130 for SIGINT.
        EXPECT_EQ(outcome.exitCode, 128 + signal) << outcome.err;
        // The text after << is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(Files().empty()) << Files().front();
    }
}

} // namespace
