// The start-up table fill made fast: the generator's numbers made hundreds at a time into a
// static buffer, then the table words made from them, with AVX2 where the processor has it.
#pragma once

#include <cstddef>
#include <cstdint>

// PLAIN makes the numbers and words one at a time from the buffer; AVX2 eight and sixteen.
enum class FillPath
{
    PLAIN,
    AVX2,
};

// True when this build has the path and the processor can run it. PLAIN always can.
bool FillPathSupported(FillPath path);

// The path BuildNoiseTablesFast takes: the fastest supported one unless SetFillPath chose
// another.
FillPath ActiveFillPath();

// For tests and benchmarks. An unsupported path is refused (the active path stays) and false is
// returned.
bool SetFillPath(FillPath path);

// Writes the next `count` numbers NextRandom would return to `out` and leaves the generator in
// the state those `count` calls would leave it in, whatever its index was, never seeded
// included.
void DrawRandomNumbers(std::uint32_t* out, std::size_t count);

// Called by BuildNoiseTables. Gives the tables BuildNoiseTablesReference gives, from any state
// of the generator, and leaves the generator where the reference leaves it. Dark words that a
// later grey word overwrites are not made, but their numbers are drawn.
void BuildNoiseTablesFast();
