// Taking, comparing and printing the generator's, the tuner's and the clock's state.
#include "support/program_state.h"

#include <ios>

// Copies both globals by value, so draws made later leave the snapshot alone. The words and the
// index are taken and put back together, because either one without the other would not reproduce
// the draws that follow.
GeneratorSnapshot GeneratorSnapshot::Now()
{
    GeneratorSnapshot snapshot;
    snapshot.words = g_randomState;
    snapshot.index = g_randomIndex;
    return snapshot;
}

void GeneratorSnapshot::Restore() const
{
    g_randomState = words;
    g_randomIndex = index;
}

void PrintTo(const GeneratorSnapshot& snapshot, std::ostream* out)
{
    // The hash covers all the words because only three are printed. Each step xors in a word and
    // multiplies by an odd number modulo 2^64, which loses nothing, so two states that differ in a
    // single word get different hashes.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint32_t word : snapshot.words)
    {
        hash ^= word;
        hash *= 1099511628211ull;
    }
    *out << "{index " << snapshot.index << std::hex << ", words 0x" << snapshot.words[0] << " 0x"
         << snapshot.words[1] << " 0x" << snapshot.words[2] << " ..., hash 0x" << hash << std::dec
         << "}";
}

void PrintTo(const TunerState& state, std::ostream* out)
{
    // Bound by position: a field added to the record leaves one name short, and the build stops.
    const auto& [modeFlags, band, receptionLevel, receptionStepInterval, receptionStepAcc, sweepPos,
                 blinkAcc, bandLabelVisible, statsAcc, statsOffset, statsOffsetDrawn,
                 blackBodyCount, whiteBodyCount] = state;
    *out << "{modeFlags " << modeFlags << ", band " << band << ", receptionLevel " << receptionLevel
         << ", receptionStepInterval " << receptionStepInterval << ", receptionStepAcc "
         << receptionStepAcc << ", sweepPos {";
    // The separator goes before each element but the first, so 3, 5 and 8 print as {3, 5, 8}.
    for (std::size_t b = 0; b < sweepPos.size(); ++b)
        *out << (b == 0 ? "" : ", ") << sweepPos[b];
    *out << "}, blinkAcc " << blinkAcc << ", bandLabelVisible " << int{bandLabelVisible}
         << ", statsAcc " << statsAcc << ", statsOffset " << statsOffset << ", statsOffsetDrawn "
         << statsOffsetDrawn << ", blackBodyCount " << blackBodyCount << ", whiteBodyCount "
         << whiteBodyCount << "}";
}

void PrintTo(const FrameClock& clock, std::ostream* out)
{
    // Names bind in declaration order: swapping two fields in the record would still build but
    // print their values under the wrong names.
    const auto& [lastFrameTime, frameDelta, clockStarted] = clock;
    *out << "{lastFrameTime " << lastFrameTime << ", frameDelta " << frameDelta << ", clockStarted "
         << clockStarted << "}";
}
