// The recorder's peak memory does not grow with the length of the recording: ten times the
// frames, to a video on standard output and to an animated GIF, peak at the same resident size.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

struct Finished
{
    int exitCode = -1;
    long maxResidentKiB = -1;
};

// Runs the recorder with stdout and stderr on /dev/null and returns its exit code and peak
// resident memory, as the kernel accounted it.
Finished RunRecorder(std::vector<std::string> args)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        const int none = open("/dev/null", O_RDWR);
        if (none < 0)
            _exit(126);
        dup2(none, 0);
        dup2(none, 1);
        dup2(none, 2);
        std::string program = RECORDER_PATH;
        std::vector<char*> argv{program.data()};
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Finished finished;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status))
        finished.exitCode = WEXITSTATUS(status);
    finished.maxResidentKiB = usage.ru_maxrss;
    return finished;
}

TEST(RecorderMemory, PeakStaysFlatOverLongRecordings)
{
    // The GIF goes to a link to /dev/null, which the recorder writes straight through, so that
    // thousands of frames of static need no disk.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tvstatic-recmem-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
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
            const Finished finished = RunRecorder(args);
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
