// The recorder's peak memory does not grow with the length of the recording: ten times the
// frames, to a video on standard output and to an animated GIF, peak at the same resident size.
#include "support/recorder_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

TEST(RecorderMemory, PeakStaysFlatOverLongRecordings)
{
    // The GIF goes to a link to /dev/null, which the recorder writes straight through, so that
    // thousands of frames of static need no disk.
    const std::filesystem::path folder = MakeScratchFolder("tvstatic-recmem");
    ASSERT_FALSE(folder.empty());
    const std::string gif = (folder / "out.gif").string();
    std::filesystem::create_symlink("/dev/null", gif);

    struct Case
    {
        const char* what;
        std::vector<std::string> output;
        std::uint32_t frames;
    };
    const Case cases[] = {
        {"Y4M on standard output", {"-o", "-"}, 2000},
        {"GIF", {"-o", gif}, 300},
    };
    for (const Case& c : cases)
    {
        long peak[2] = {};
        for (int run = 0; run < 2; ++run)
        {
            const std::uint32_t frames =
                c.frames * RECORDER_SOAK_QUARTERS / 4 * (run == 0 ? 1 : 10);
            std::vector<std::string> args = {"--seed", "7",     "--frames", std::to_string(frames),
                                             "--key",  "1:F3",  "--key",    "600:F3",
                                             "--key",  "601:F4"};
            args.insert(args.end(), c.output.begin(), c.output.end());
            RecorderCall call; // standard output and error to /dev/null
            call.args = args;
            const RecorderOutcome finished = RunRecorder(call);
            EXPECT_EQ(finished.exitCode, 0) << c.what << ", " << frames << " frames";
            peak[run] = finished.maxResidentKiB;
            std::printf("recorder, %s: %u frames, peak VmRSS %ld KiB\n", c.what, frames, peak[run]);
        }
        ASSERT_GT(peak[0], 0) << c.what;
        EXPECT_LE(peak[1] - peak[0], 1024) << c.what;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
