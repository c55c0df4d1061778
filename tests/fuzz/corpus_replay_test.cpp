// Replays every input of the fuzz corpus in the ordinary builds, so that the invariants are
// checked by g++ and its sanitizers too, and any input the fuzzer once broke stays fixed.
#include "fuzz/fuzz_run.h"
#include "support/shown_pixels.h"

#include "display/pixel565.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzCorpus, EveryInputKeepsTheInvariants)
{
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(TVSTATIC_FUZZ_CORPUS))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_GE(inputs.size(), 7u) << "the hand-made seeds are missing from " TVSTATIC_FUZZ_CORPUS;
    for (const auto& path : inputs)
    {
        const std::vector<std::uint8_t> bytes = ReadFile(path);
        EXPECT_EQ(RunFuzzCase(DecodeFuzzCase(bytes.data(), bytes.size())), "") << path.filename();
    }
}

// The decoder reads past the end as zeros, so every byte string is a run.
TEST(FuzzCorpus, DecodingFollowsTheLayout)
{
    const std::uint8_t bytes[] = {
        0x01,        0x00, 0x00, 0x00,       // seed 1
        0xF0,        0xFF, 0xFF, 0xFF,       // clock start 2^32 - 16
        0x01 | 0x06,                         // refused lock, 64 extra words a row
        0x02,                                // from pass 2
        0x08,        0x72,                   // pass 0: one key, F3
        0x05,        0x10, 0x27, 0x00, 0x00, // pass 1: 10,000 ms
        0x08 | 0x04, 0x40, 0x06, 0x80, 0x70  // pass 2: 1,600 ms, a raw code cut short
    };
    const FuzzCase fuzzCase = DecodeFuzzCase(bytes, sizeof bytes);
    EXPECT_EQ(fuzzCase.script.calendarSeconds, 1);
    EXPECT_EQ(fuzzCase.script.clockStart, 0xFFFFFFF0u);
    EXPECT_EQ(fuzzCase.script.failLockFromPass, 2);
    EXPECT_EQ(fuzzCase.script.extraPitchPixels, 64);
    EXPECT_EQ(fuzzCase.script.maxPasses, 3u);
    EXPECT_EQ(fuzzCase.deltas, (std::vector<std::uint32_t>{0, 10000, 1600}));
    ASSERT_EQ(fuzzCase.script.keys.size(), 2u);
    EXPECT_EQ(fuzzCase.script.keys[0].pass, 0u);
    EXPECT_EQ(fuzzCase.script.keys[0].virtualKey, 0x72u);
    EXPECT_EQ(fuzzCase.script.keys[1].pass, 2u);
    EXPECT_EQ(fuzzCase.script.keys[1].virtualKey, 0x70u);

    const FuzzCase empty = DecodeFuzzCase(nullptr, 0);
    EXPECT_EQ(empty.script.maxPasses, 1u);
    EXPECT_EQ(empty.script.failLockFromPass, -1);
}

// The pixel check must tell a wrong frame from a right one, or the fuzzer proves nothing.
TEST(FuzzCorpus, PixelCheckCatchesWrongWords)
{
    std::vector<std::uint16_t> pixels(FRAME_WIDTH * FRAME_HEIGHT, 0);
    const HeadlessFrame frame{0, pixels.data(), FRAME_WIDTH, FRAME_WIDTH, FRAME_HEIGHT};
    EXPECT_EQ(CheckShownPixels(frame), "");

    struct Case
    {
        int x;
        int y;
        std::uint16_t word;
        bool allowed;
    };
    const Case cases[] = {
        {10, 10, GREEN, true},           {10, 10, 28 * GREY_STEP, true},
        {10, 10, 29 * GREY_STEP, false}, // no four quartered greys add up to 29
        {10, 10, 0xFFDF, false},         // a raw table word, never smoothed
        {10, 10, 0x0820, false},         // a raw dark word
        {0, 120, 7 * GREY_STEP, false},  // the ring stays black
        {319, 0, GREEN, false},          {160, 239, GREY_STEP, false},
    };
    for (const Case& c : cases)
    {
        pixels[static_cast<std::size_t>(c.y * FRAME_WIDTH + c.x)] = c.word;
        EXPECT_EQ(CheckShownPixels(frame).empty(), c.allowed)
            << c.x << ", " << c.y << ": " << c.word;
        pixels[static_cast<std::size_t>(c.y * FRAME_WIDTH + c.x)] = 0;
    }
}

} // namespace
