// Every field of the tuner's record and of the frame clock, by name and in order, for the code
// that writes that state out: the recorder's trace and the tests' printers.
#pragma once

#include "tuner/timers.h"
#include "tuner/tuner.h"

// Calls visit(name, value) for each field of `state`, in the record's order. The fields are
// bound by position: a field added to the record leaves the binding one name short and stops
// the build of every writer until it is named here too.
template <typename Visit> void VisitFields(const TunerState& state, Visit&& visit)
{
    const auto& [modeFlags, band, receptionLevel, receptionStepInterval, receptionStepAcc, sweepPos,
                 blinkAcc, bandLabelVisible, statsAcc, statsOffset, statsOffsetDrawn,
                 blackBodyCount, whiteBodyCount] = state;
    visit("modeFlags", modeFlags);
    visit("band", band);
    visit("receptionLevel", receptionLevel);
    visit("receptionStepInterval", receptionStepInterval);
    visit("receptionStepAcc", receptionStepAcc);
    visit("sweepPos", sweepPos);
    visit("blinkAcc", blinkAcc);
    visit("bandLabelVisible", bandLabelVisible);
    visit("statsAcc", statsAcc);
    visit("statsOffset", statsOffset);
    visit("statsOffsetDrawn", statsOffsetDrawn);
    visit("blackBodyCount", blackBodyCount);
    visit("whiteBodyCount", whiteBodyCount);
}

// The same for the frame clock.
template <typename Visit> void VisitFields(const FrameClock& clock, Visit&& visit)
{
    const auto& [lastFrameTime, frameDelta, clockStarted] = clock;
    visit("lastFrameTime", lastFrameTime);
    visit("frameDelta", frameDelta);
    visit("clockStarted", clockStarted);
}
