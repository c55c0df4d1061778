// Taking, comparing and printing the generator's, the tuner's and the clock's state.
#include "support/program_state.h"

#include <ios>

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

bool operator==(const TunerState& a, const TunerState& b)
{
    return a.modeFlags == b.modeFlags && a.band == b.band && a.receptionLevel == b.receptionLevel &&
           a.receptionStepInterval == b.receptionStepInterval &&
           a.receptionStepAcc == b.receptionStepAcc && a.sweepPos == b.sweepPos &&
           a.blinkAcc == b.blinkAcc && a.bandLabelVisible == b.bandLabelVisible &&
           a.statsAcc == b.statsAcc && a.statsOffset == b.statsOffset &&
           a.statsOffsetDrawn == b.statsOffsetDrawn && a.blackBodyCount == b.blackBodyCount &&
           a.whiteBodyCount == b.whiteBodyCount;
}

bool operator==(const FrameClock& a, const FrameClock& b)
{
    return a.lastFrameTime == b.lastFrameTime && a.frameDelta == b.frameDelta &&
           a.clockStarted == b.clockStarted;
}

void PrintTo(const GeneratorSnapshot& snapshot, std::ostream* out)
{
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
    *out << "{modeFlags " << state.modeFlags << ", band " << state.band << ", receptionLevel "
         << state.receptionLevel << ", receptionStepInterval " << state.receptionStepInterval
         << ", receptionStepAcc " << state.receptionStepAcc << ", sweepPos {";
    for (std::size_t band = 0; band < state.sweepPos.size(); ++band)
        *out << (band == 0 ? "" : ", ") << state.sweepPos[band];
    *out << "}, blinkAcc " << state.blinkAcc << ", bandLabelVisible " << int{state.bandLabelVisible}
         << ", statsAcc " << state.statsAcc << ", statsOffset " << state.statsOffset
         << ", statsOffsetDrawn " << state.statsOffsetDrawn << ", blackBodyCount "
         << state.blackBodyCount << ", whiteBodyCount " << state.whiteBodyCount << "}";
}

void PrintTo(const FrameClock& clock, std::ostream* out)
{
    *out << "{lastFrameTime " << clock.lastFrameTime << ", frameDelta " << clock.frameDelta
         << ", clockStarted " << clock.clockStarted << "}";
}
