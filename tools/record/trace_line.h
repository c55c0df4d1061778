// The recorder's --trace: one JSON line of the tuner's and the clock's state per shown pass.
#pragma once

#include "tuner/timers.h"
#include "tuner/tuner.h"

#include <cstdint>
#include <string>

// Replaces `line` with the trace line of one pass, newline included: the pass, then every
// field of the clock and of the tuner that a run shows, in the records' order, as
// tuner/state_fields.h lists them. The clock's frameDelta is named "delta"; the clock's start
// and the timers' accumulators are left out. Called by the recorder's sink for every shown
// frame; `line` keeps its capacity from one pass to the next.
void FormatTraceLine(std::uint32_t pass, const FrameClock& clock, const TunerState& tuner,
                     std::string& line);
