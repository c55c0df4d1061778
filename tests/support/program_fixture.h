// Shared by the suites: every global back to its load-time value, and whole runs of the program
// on the headless backend.
#pragma once

#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Puts the generator, the noise tables, the tuner, the frame clock, the glyph table, the window
// and display globals back to what they hold at program load.
void ResetProgramGlobals();

// A shown frame copied out of the primary surface, 320 x 240 words without pitch.
struct ShownFrame
{
    std::uint32_t pass = 0;
    std::vector<std::uint16_t> pixels;

    std::uint16_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * 320 + x)]; }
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

// A fixture that starts each test from the program's load-time state.
class ProgramTest : public ::testing::Test
{
  protected:
    void SetUp() override { ResetProgramGlobals(); }
    void TearDown() override { ResetProgramGlobals(); }
};
