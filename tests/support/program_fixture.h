// Shared by the suites: every global back to its load-time value, and whole runs of the program
// on the headless backend.
#pragma once

#include "noise/vector_paths.h"
#include "platform/direct_draw.h"
#include "platform/headless/headless.h"
#include "platform/stand_in.h"
#include "support/vector_path_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

// Puts the generator, the noise tables, the tuner, the frame clock, the glyph table, the window
// and display globals back to what they hold at program load.
void ResetProgramGlobals();

// A shown frame copied out of the primary surface, 320 x 240 words without pitch.
struct ShownFrame
{
    std::uint32_t pass = 0;
    std::vector<std::uint16_t> pixels;

    std::uint16_t At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y * FRAME_WIDTH + x)];
    }
};

// Runs WinMain on the script after resetting every global. When `frames` is given, every shown
// frame is appended to it (the script's own sink is called as well).
HeadlessResult RunProgram(HeadlessScript script, std::vector<ShownFrame>* frames = nullptr);

// How many numbers BuildNoiseTables draws at start-up, before the first frame draws any.
constexpr std::uint32_t START_UP_DRAWS = 1132800;

// Seeds the generator as WinMain does with `calendarSeconds` and draws the start-up numbers, so
// that the next draws are those the first frame of such a run makes. For replaying a finished
// run's random choices.
void SeedAsAtFirstFrame(std::uint32_t calendarSeconds);

// The library's MT19937 loaded with the state words of our multiplicative seeding: the same
// sequence as SeedRandom(seed) and NextRandom, from code that shares nothing with ours.
std::mt19937 LibraryTwisterSeededLike1998(std::uint32_t seed);

// The name of a stand-in event ("CreateSurface", "ReleasePrimary", ...), and a callback for
// g_standInTrace that appends the name of every event to `events`, for tests that compare and
// print lists of them.
std::string EventName(StandInEvent event);
std::function<void(StandInEvent)> RecordEventNames(std::vector<std::string>& events);

// A device in the 320 x 240 x 16 mode in g_directDraw and, when asked, a primary surface with
// its back buffer in g_primary and g_backBuffer, with the glyphs built: what drawing tests need
// without a whole run. CloseDrawingDisplay releases the glyphs and all of it.
void OpenDrawingDisplay(bool withFlippingChain = true);
void CloseDrawingDisplay();

// The path a run should take when none is forced: AVX512, else AVX2, else SSE2, else SIMD128
// (wasm), else NEON (64-bit ARM), else SCALAR, whichever the build carries and the processor has
// first. Worked out from the processor's flags as the system reports them (/proc/cpuinfo on
// Linux), not from the program's probe, which is what the tests that call it check.
VectorPath DefaultVectorPath();

// A fixture that starts each test from the program's load-time state.
class ProgramTest : public ::testing::Test
{
  protected:
    void SetUp() override { ResetProgramGlobals(); }
    void TearDown() override { ResetProgramGlobals(); }
};

// A fixture for tests run once per path: each test takes its parameter's path, or is skipped
// where this processor or build has none, and the path active before is put back after it.
class VectorPathTest : public ProgramTest, public ::testing::WithParamInterface<VectorPath>
{
  protected:
    void SetUp() override;
    void TearDown() override;

  private:
    VectorPath savedPath = VectorPath::PLAIN;
};
