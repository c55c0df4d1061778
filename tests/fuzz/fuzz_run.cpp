// Decoding fuzz input into a headless run, and the invariants checked after every frame.
#include "fuzz/fuzz_run.h"

#include "app/main_window.h"
#include "support/program_fixture.h"
#include "support/shown_pixels.h"
#include "tuner/timers.h"
#include "tuner/tuner.h"

#include <array>

namespace
{

constexpr std::array<int, 4> EXTRA_PITCH_CHOICES = {0, 1, 7, 64};
// Inclusive bounds on how much each body counter must grow in one frame whose lock was granted.
constexpr std::uint32_t BODY_STEP_MIN = 7;
constexpr std::uint32_t BODY_STEP_MAX = 9;

// Reads bytes front to back; past the end every byte is 0, so any input decodes.
class ByteReader
{
  public:
    // Only the pointer is kept, so the buffer must outlive the reader. Null with size 0 works,
    // because Byte compares the position with the size before it dereferences.
    ByteReader(const std::uint8_t* data, std::size_t size) : bytes(data), byteCount(size) {}

    bool AtEnd() const { return position >= byteCount; }

    std::uint32_t Byte() { return position < byteCount ? bytes[position++] : 0u; }

    std::uint32_t Word16()
    {
        // The low byte gets its own statement because C++ leaves the order of the two operands of
        // | open, and two reads in one expression could swap. Bytes 0x10, 0x27 give 0x2710, or
        // 10,000.
        const std::uint32_t low = Byte();
        return low | (Byte() << 8);
    }

    std::uint32_t Word32()
    {
        const std::uint32_t low = Word16();
        return low | (Word16() << 16);
    }

  private:
    const std::uint8_t* bytes;
    std::size_t byteCount;
    std::size_t position = 0;
};

std::uint32_t DecodeDelta(std::uint32_t kind, ByteReader& in)
{
    switch (kind)
    {
    case 0:
        return 0;
    case 1:
        return 16;
    case 2:
        return 17;
    case 3:
        return in.Byte();
    case 4:
        return in.Word16();
    case 5:
        return in.Word32();
    case 6:
        return in.Byte() * 1000u;
    default:
        // The largest product, 65,535 * 60,000 = 3,932,100,000, still fits in 32 bits.
        return in.Word16() * 60000u;
    }
}

std::uint32_t DecodeKey(ByteReader& in)
{
    const std::uint32_t c = in.Byte();
    if ((c & 0x80u) != 0)
        return in.Word32();
    switch (c % 8)
    {
    case 5:
        return VK_ESCAPE;
    case 6:
        return c;
    case 7:
        // c is below 0x80 here, so c >> 3 is 0 to 15 and the result runs from F1 to F16. For
        // example, 0x17 gives F1 + 2, which is F3.
        return VK_F1 + (c >> 3) % 16;
    default:
        return VK_F1 + c % 8; // F1 to F5
    }
}

bool IsReachableModeValue(std::uint32_t flags)
{
    // Help is only ever on alone, and every other key that changes the flags clears its bit. What
    // remains is 1, or an even sum of 2, 4 and 8: 0 to 14. A value of 3, help with search, is
    // therefore broken.
    return flags == MODE_HELP || (flags <= 14 && flags % 2 == 0);
}

std::string CheckTuner()
{
    const TunerState& t = g_tuner;
    if (!IsReachableModeValue(t.modeFlags))
        return "modeFlags " + std::to_string(t.modeFlags);
    if (t.band < BAND_VHF_LOW || t.band > BAND_UHF)
        return "band " + std::to_string(t.band);
    if (t.receptionLevel < 0 || t.receptionLevel > RECEPTION_LEVEL_MAX)
        return "receptionLevel " + std::to_string(t.receptionLevel);
    // 32 at load lies inside the range the walk draws from.
    if (t.receptionStepInterval < 20 || t.receptionStepInterval > 69)
        return "receptionStepInterval " + std::to_string(t.receptionStepInterval);
    // Only the integer part is compared, so a bar at exactly the maximum length may carry any
    // fraction.
    for (std::uint32_t position : t.sweepPos)
        if ((position >> 16) > SWEEP_MAX_PIXELS)
            return "sweepPos " + std::to_string(position);
    if (t.statsOffset > 800 || (29600u + t.statsOffset) + (30400u - t.statsOffset) != 60000u)
        return "statsOffset " + std::to_string(t.statsOffset);
    if (t.bandLabelVisible > 1)
        return "bandLabelVisible " + std::to_string(t.bandLabelVisible);
    // Only the blink of a running search hides the label; every key that ends it shows it.
    if ((t.modeFlags & MODE_AUTO_SEARCH) == 0 && t.bandLabelVisible != 1)
        return "band label hidden outside auto search";
    return {};
}

// What a frame may have changed since the one before. Keys act between frames but never touch
// the reception level, the sweep positions, the statistics offset or the counters, and the
// mode flags seen after a frame are the ones it ran with.
std::string CheckChanges(const TunerState& before, const TunerState& after, bool lockRefused)
{
    // Unsigned differences: the counters may wrap.
    const std::uint32_t black = after.blackBodyCount - before.blackBodyCount;
    // A counter going from 0xFFFFFFFE to 5 gives 7, which is a valid step.
    const std::uint32_t white = after.whiteBodyCount - before.whiteBodyCount;
    if (lockRefused && (black != 0 || white != 0))
        return "body counters grew in a frame without a lock";
    if (!lockRefused && (black < BODY_STEP_MIN || black > BODY_STEP_MAX || white < BODY_STEP_MIN ||
                         white > BODY_STEP_MAX))
        return "body counters grew by " + std::to_string(black) + " and " + std::to_string(white);
    // The level and the sweeps may move only in a frame that had both its lock and the search on.
    const bool search = !lockRefused && (after.modeFlags & MODE_AUTO_SEARCH) != 0;
    const std::int32_t step = after.receptionLevel - before.receptionLevel;
    if (step != 0 && (!search || step < -1 || step > 1))
        return "reception level went from " + std::to_string(before.receptionLevel) + " to " +
               std::to_string(after.receptionLevel);
    for (std::int32_t band = BAND_VHF_LOW; band <= BAND_UHF; ++band)
    {
        const auto b = static_cast<std::size_t>(band);
        // F2 may have switched the band since the last frame, so the one sweep allowed to move is
        // that of the band in the newer state.
        if (after.sweepPos[b] != before.sweepPos[b] && (!search || band != after.band))
            return "sweep of band " + std::to_string(band) + " moved";
    }
    // Flags 8 and 12 let the offset change; 10 does not, because the search bit is set too.
    const bool statistics = !lockRefused && after.modeFlags != MODE_HELP &&
                            (after.modeFlags & MODE_STATISTICS) != 0 && !search;
    if (after.statsOffset != before.statsOffset && !statistics)
        return "statistics offset changed while the panel was not drawn";
    return {};
}

// Carries what must be compared from one frame to the next. Before the first frame, fuzzCase must
// be set and last must hold the tuner's starting state.
struct RunChecker
{
    const FuzzCase* fuzzCase = nullptr;
    std::uint32_t nextPass = 0;
    TunerState last;
    std::uint32_t failedFrames = 0;
    std::string failure;

    bool LockRefusedIn(std::uint32_t pass) const
    {
        const HeadlessScript& script = fuzzCase->script;
        // A negative value refuses no lock. With 2, passes 0 and 1 get theirs and every pass from
        // 2 on is refused.
        return script.failLockFromPass >= 0 && pass >= script.failLockFromPass;
    }

    std::string CheckFrame(const HeadlessFrame& frame)
    {
        if (frame.pass != nextPass)
            return "frame of pass " + std::to_string(frame.pass) + " shown as frame " +
                   std::to_string(nextPass);
        // The index stays in range because the decoder stores one delta per pass and sets
        // maxPasses to that count.
        const std::uint32_t wanted = frame.pass == 0 ? 0 : fuzzCase->deltas[frame.pass];
        if (g_clock.frameDelta != wanted)
            return "frame delta " + std::to_string(g_clock.frameDelta) + ", clock moved " +
                   std::to_string(wanted);
        if (g_clock.lastFrameTime != HeadlessClockReading())
            return "frame clock behind the clock";
        const bool refused = LockRefusedIn(frame.pass);
        failedFrames += refused ? 1 : 0;
        // This must run before last is overwritten, or the frame would be compared with itself.
        std::string problem = CheckChanges(last, g_tuner, refused);
        last = g_tuner;
        ++nextPass;
        if (problem.empty())
            problem = CheckTuner();
        if (problem.empty())
            problem = CheckShownPixels(frame);
        return problem;
    }

    void OnFrame(const HeadlessFrame& frame)
    {
        // The first failure is kept and later frames are ignored, so the message names the pass
        // where things first went wrong.
        if (!failure.empty())
            return;
        failure = CheckFrame(frame);
        if (!failure.empty())
            failure = "pass " + std::to_string(frame.pass) + ": " + failure;
    }
};

} // namespace

FuzzCase DecodeFuzzCase(const std::uint8_t* data, std::size_t size)
{
    ByteReader in(data, size);
    FuzzCase fuzzCase;
    HeadlessScript& script = fuzzCase.script;
    script.calendarSeconds = in.Word32();
    script.clockStart = in.Word32();
    const std::uint32_t options = in.Byte();
    // Read even when bit 0 is clear, so the bytes after it keep their place in the layout.
    const std::uint32_t failFrom = in.Byte();
    if ((options & 1u) != 0)
        script.failLockFromPass = failFrom;
    script.extraPitchPixels = EXTRA_PITCH_CHOICES[(options >> 1) & 3u];
    if ((options & 8u) != 0)
    {
        fuzzCase.setCounters = true;
        fuzzCase.blackStart = in.Word32();
        fuzzCase.whiteStart = in.Word32();
    }
    std::uint32_t pass = 0;
    // Pass 0 is decoded even from empty input, so a run has at least one pass. Later passes need
    // at least one byte left; a record cut short is filled up with zeros.
    while (pass < MAX_FUZZ_PASSES && (pass == 0 || !in.AtEnd()))
    {
        const std::uint32_t record = in.Byte();
        // Pass 0 ignores its delta bits and reads no delta bytes, whatever they say.
        fuzzCase.deltas.push_back(pass == 0 ? 0 : DecodeDelta(record & 7u, in));
        const std::uint32_t keyCount = (record >> 3) & 7u;
        // The top two bits give a shift of 0, 4, 8 or 12. Record 0xC8 has 3 there and a key count
        // of 1, so one key is posted 4,096 times.
        const std::uint32_t copies = 1u << (4 * (record >> 6));
        for (std::uint32_t k = 0; k < keyCount; ++k)
        {
            // Decoded even once the key list is full, so that the records after it still start at
            // the right byte.
            const std::uint32_t key = DecodeKey(in);
            for (std::uint32_t c = 0; c < copies && script.keys.size() < MAX_FUZZ_KEYS; ++c)
                script.keys.push_back({pass, key});
        }
        ++pass;
    }
    script.maxPasses = pass;
    return fuzzCase;
}

std::string RunFuzzCase(const FuzzCase& fuzzCase)
{
    // Clears what an earlier run in this process left behind. It must come before the counters are
    // set, or it would wipe them.
    ResetProgramGlobals();
    if (fuzzCase.setCounters)
    {
        // Any value is reachable: the counters grow by 7 to 9 a frame and wrap.
        g_tuner.blackBodyCount = fuzzCase.blackStart;
        g_tuner.whiteBodyCount = fuzzCase.whiteStart;
    }
    RunChecker checker;
    checker.fuzzCase = &fuzzCase;
    // Taken after the counters are set; otherwise the first frame's growth would include their
    // starting values.
    checker.last = g_tuner;
    // A copy, because the case is const and the two callbacks are added here. They refer to
    // fuzzCase and checker, which both outlive the RunHeadless call.
    HeadlessScript script = fuzzCase.script;
    script.deltaBeforePass = [&fuzzCase](std::uint32_t pass) {
        return pass < fuzzCase.deltas.size() ? fuzzCase.deltas[pass] : 0u;
    };
    script.sink = [&checker](const HeadlessFrame& frame) { checker.OnFrame(frame); };

    const HeadlessResult result = RunHeadless(script, &WinMain);
    ResetProgramGlobals();

    // Comes first because the checker stops counting frames at a failure, so the totals compared
    // below would no longer match.
    if (!checker.failure.empty())
        return checker.failure;
    if (result.passes != checker.nextPass || result.passes > script.maxPasses)
        return "run showed " + std::to_string(result.passes) + " frames";
    // Every refused lock must bring up exactly one message box, and nothing else may.
    if (result.messageBoxes.size() != checker.failedFrames)
        return std::to_string(result.messageBoxes.size()) + " message boxes for " +
               std::to_string(checker.failedFrames) + " refused locks";
    for (const HeadlessMessageBox& box : result.messageBoxes)
        if (box.text != "Wai Wai: Argh!, DirectX flummade ut!")
            return "message box " + box.text;
    if (result.exitCode != 0 && result.exitCode != 2)
        return "exit code " + std::to_string(result.exitCode);
    // Exit code 2 needs a refused lock, but a refused lock does not demand exit code 2.
    if (result.exitCode == 2 && checker.failedFrames == 0)
        return "exit code 2 without a refused lock";
    return {};
}
