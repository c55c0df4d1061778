// Whole runs whose work surface ring is written between frames, as an uncleared surface would
// hold it: the frames shown are those of the plain path, whether or not the ring has levels.
#include "support/program_fixture.h"

#include "display/display.h"

#include <cstdint>
#include <vector>

namespace
{

constexpr int PASSES = 12;
// From this pass on the ring holds `s_ringWord` at a few places.
constexpr std::uint32_t DIRTY_FROM_PASS = 4;
std::uint16_t s_ringWord = 0;

void WriteRing()
{
    if (g_workSurface == nullptr)
        return;
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    g_workSurface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr);
    if (description.lpSurface == nullptr)
        return;
    auto* pixels = static_cast<std::uint16_t*>(description.lpSurface);
    const int pitch = description.lPitch / 2;
    pixels[7] = s_ringWord;
    pixels[150 * pitch] = s_ringWord;
    pixels[90 * pitch + 319] = s_ringWord;
    pixels[239 * pitch + 200] = s_ringWord;
    g_workSurface->Unlock(nullptr);
}

std::vector<ShownFrame> RunWithRingWord(std::uint16_t word, VectorPath path)
{
    s_ringWord = word;
    HeadlessScript script;
    script.calendarSeconds = 1700000000;
    script.maxPasses = PASSES;
    script.deltaBeforePass = [](std::uint32_t pass) {
        if (pass >= DIRTY_FROM_PASS)
            WriteRing();
        return std::uint32_t{16};
    };
    std::vector<ShownFrame> frames;
    const VectorPath before = ActiveVectorPath();
    SetVectorPath(path);
    RunProgram(script, &frames);
    SetVectorPath(before);
    return frames;
}

using LevelRing = ProgramTest;

// 0x2000 and 0xF800 have no level (their quarters are not level x 0x0841) and keep the frames on
// words; 0xFFDF has one and keeps them on levels. Either way the frames are the plain path's.
TEST_F(LevelRing, FramesOverAWrittenRingAreThoseOfThePlainPath)
{
    for (std::uint16_t word : {std::uint16_t{0x2000}, std::uint16_t{0xF800}, std::uint16_t{0xFFDF}})
    {
        SCOPED_TRACE(testing::Message() << "ring word 0x" << std::hex << word);
        const std::vector<ShownFrame> plain = RunWithRingWord(word, VectorPath::PLAIN);
        const std::vector<ShownFrame> fast = RunWithRingWord(word, ActiveVectorPath());
        ASSERT_EQ(fast.size(), plain.size());
        ASSERT_GE(plain.size(), static_cast<std::size_t>(PASSES) - 1);
        for (std::size_t i = 0; i < plain.size(); ++i)
            EXPECT_TRUE(fast[i].pixels == plain[i].pixels) << "frame " << i;
        // The ring shows: the words written are on screen where nothing is drawn over them.
        EXPECT_EQ(plain.back().At(0, 150), word);
    }
}

} // namespace
