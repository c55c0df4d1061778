// The program's state as tests take, compare and print it: a snapshot of the generator, and
// gtest printers for the tuner's record and the frame clock, so that EXPECT_EQ on them (their
// own defaulted equality) names every field when they differ.
#pragma once

#include "noise/random.h"
#include "tuner/timers.h"
#include "tuner/tuner.h"

#include <array>
#include <cstdint>
#include <ostream>

// The generator's 624 state words and its index, as g_randomState and g_randomIndex hold them.
struct GeneratorSnapshot
{
    std::array<std::uint32_t, RANDOM_STATE_WORDS> words{};
    int index = 0;

    // The generator as it stands.
    static GeneratorSnapshot Now();
    // Puts the generator back to this state, so that it draws again what it drew from here.
    void Restore() const;

    bool operator==(const GeneratorSnapshot&) const = default;
};

// Printed by gtest for a failed comparison: the index, the first state words and a hash of all
// of them; every field of the tuner's record and of the clock by name, as tuner/state_fields.h
// lists them (a field added to either record stops the build until it is listed there).
void PrintTo(const GeneratorSnapshot& snapshot, std::ostream* out);
void PrintTo(const TunerState& state, std::ostream* out);
void PrintTo(const FrameClock& clock, std::ostream* out);
