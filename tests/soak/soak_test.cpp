// A million frames on the headless backend in every mode, across the clock's wrap: the run must
// neither grow in memory nor drift out of its invariants.
#include "support/program_fixture.h"
#include "support/shown_pixels.h"

#include "tuner/timers.h"
#include "tuner/tuner.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace
{

using Soak = ProgramTest;

// Resident memory of this process in KiB, from /proc/self/status.
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// The keys cycle through every state: help, both panels, auto search on each band, and back.
constexpr std::uint32_t KEY_CYCLE[] = {VK_F1, VK_F1, VK_F4, VK_F5, VK_F3, VK_F2,
                                       VK_F2, VK_F3, VK_F4, VK_F5, VK_F1, VK_F2};
constexpr std::uint32_t KEY_EVERY = 997; // passes; a prime, so the keys fall on every phase

TEST_F(Soak, MillionFramesKeepResidentMemoryFlat)
{
    constexpr std::uint32_t FRAMES = TVSTATIC_SOAK_FRAMES;
    constexpr std::uint32_t WARM_UP = 2000;
    // 16.5 ms a frame on average; the wrap falls in the middle of the run.
    constexpr std::uint64_t RUN_MS = FRAMES * 33ull / 2;
    HeadlessScript script;
    script.calendarSeconds = 1766400000;
    script.clockStart = static_cast<std::uint32_t>((1ull << 32) - RUN_MS / 2);
    script.deltaBeforePass = [](std::uint32_t pass) { return 16u + pass % 2; };
    for (std::uint32_t pass = 0, k = 0; pass < FRAMES; pass += KEY_EVERY, ++k)
        script.keys.push_back({pass, KEY_CYCLE[k % (sizeof KEY_CYCLE / sizeof KEY_CYCLE[0])]});
    script.maxPasses = FRAMES;

    long startKiB = -1;
    long middleKiB = -1;
    long endKiB = -1;
    std::uint32_t checkedFrames = 0;
    std::uint64_t lastBlack = 0;
    std::string failure;
    script.sink = [&](const HeadlessFrame& frame) {
        if (frame.pass == WARM_UP)
            startKiB = ResidentKiB();
        else if (frame.pass == FRAMES / 2)
            middleKiB = ResidentKiB();
        else if (frame.pass == FRAMES - 1)
        {
            endKiB = ResidentKiB();
            lastBlack = g_tuner.blackBodyCount;
        }
        // A full pixel check now and then keeps the sink light.
        if (frame.pass % 10007 == 0 && failure.empty())
        {
            failure = CheckShownPixels(frame);
            ++checkedFrames;
        }
    };
    const HeadlessResult result = RunProgram(script);

    std::printf("soak: %u frames, VmRSS %ld KiB after %u frames, %ld KiB at the middle, %ld KiB "
                "at the end\n",
                result.passes, startKiB, WARM_UP, middleKiB, endKiB);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.passes, FRAMES);
    EXPECT_EQ(failure, "");
    EXPECT_GT(checkedFrames, 0u);
    ASSERT_GT(startKiB, 0);
    // The frame path allocates nothing: a leak of even a few bytes a frame would show here.
    EXPECT_LE(endKiB - startKiB, 1024);
    EXPECT_LE(middleKiB - startKiB, 1024);
    // Every frame got past the lock and grew the counters by 7 to 9.
    EXPECT_GE(lastBlack, 7ull * FRAMES);
    EXPECT_LE(lastBlack, 9ull * FRAMES);
}

} // namespace
