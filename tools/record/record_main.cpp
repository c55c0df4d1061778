// tvstatic-record: runs the program on the headless backend with a fixed seed, a virtual clock
// and scripted keys, and writes the frames it shows as raw words, PNG, GIF or Y4M video.
#include "clock_schedule.h"
#include "frame_writers.h"
#include "record_options.h"
#include "trace_line.h"

#include "platform/headless/headless.h"
#include "tuner/timers.h"
#include "tuner/tuner.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#ifndef TVSTATIC_VERSION
#define TVSTATIC_VERSION "unknown"
#endif

namespace
{

constexpr int EXIT_USAGE = 64;
constexpr int EXIT_CANNOT_WRITE = 74;

// Set by SIGINT and SIGTERM; the sink looks at it once a frame and ends the run.
volatile std::sig_atomic_t s_stopSignal = 0;

void OnStopSignal(int signal)
{
    s_stopSignal = signal;
}

void InstallSignalHandlers()
{
    struct sigaction action
    {
    };
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a write blocked on a full pipe returns, and the run can end.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader that goes away (an encoder that quits) is a failed write, not a silent death
    // that would leave temporary files behind.
    std::signal(SIGPIPE, SIG_IGN);
    // Past a file size limit (ulimit -f) a write fails with EFBIG, and the run ends as after
    // any failed write, instead of the process being killed with its temporary file left.
    std::signal(SIGXFSZ, SIG_IGN);
}

// Why a run failed, and so its exit status.
enum class Failure
{
    BAD_COMMAND_LINE,
    CANNOT_WRITE,
};

int ExitStatus(Failure failure)
{
    return failure == Failure::BAD_COMMAND_LINE ? EXIT_USAGE : EXIT_CANNOT_WRITE;
}

// The outputs the options ask for: the raw file first, then the -o output.
std::vector<std::unique_ptr<FrameOutput>> MakeOutputs(const RecordOptions& options)
{
    std::vector<std::unique_ptr<FrameOutput>> outputs;
    if (!options.rawPath.empty())
        outputs.push_back(MakeRawOutput(options.rawPath));
    const int scale = static_cast<int>(options.scale);
    switch (options.outKind)
    {
    case OutputKind::PNG_ONE:
        outputs.push_back(MakePngOutput(options.outPath, scale, options.pngFrame));
        break;
    case OutputKind::PNG_NUMBERED:
        outputs.push_back(MakeNumberedPngOutput(options.outPattern, scale));
        break;
    case OutputKind::GIF:
        outputs.push_back(MakeGifOutput(options.outPath, scale, options.clock));
        break;
    case OutputKind::Y4M:
    {
        std::uint64_t num = 0;
        std::uint64_t den = 0;
        VideoFrameRate(options.clock, num, den);
        outputs.push_back(MakeY4mOutput(options.outPath, scale, num, den));
        break;
    }
    case OutputKind::NONE:
        break;
    }
    return outputs;
}

class Recorder
{
  public:
    explicit Recorder(const RecordOptions& recordOptions)
        : options(recordOptions), outputs(MakeOutputs(recordOptions))
    {
    }

    bool Open(std::string& error)
    {
        for (const auto& output : outputs)
            if (!output->Begin(error))
                return false;
        return true;
    }

    // The sink: called by the backend for every shown frame, right after its flip.
    void OnFrame(const HeadlessFrame& shown)
    {
        if (s_stopSignal != 0 || failed)
        {
            HeadlessRequestStop();
            return;
        }
        lastPass = shown.pass;
        ++framesShown;
        if (!WriteFrame(FrameView{shown.pixels, shown.pitchPixels}, shown.pass))
        {
            failed = true;
            HeadlessRequestStop();
        }
        ShowProgress(false);
        if (s_stopSignal != 0)
            HeadlessRequestStop();
    }

    // Ends every output and then makes them appear: a run whose chosen frame never came is a
    // bad command line after all; anything else that fails is an output that cannot be written.
    bool Finish(std::string& error, Failure& failure)
    {
        failure = Failure::CANNOT_WRITE;
        if (options.pngFrame && *options.pngFrame >= framesShown)
        {
            error = "--frame " + std::to_string(*options.pngFrame) + ": the program quit after " +
                    std::to_string(framesShown) + " frames";
            failure = Failure::BAD_COMMAND_LINE;
            return false;
        }
        for (const auto& output : outputs)
            if (!output->Finish(lastPass, error))
                return false;
        if (options.trace && std::fflush(stdout) != 0)
        {
            error = "standard output: cannot write the trace";
            return false;
        }
        for (const auto& output : outputs)
            if (!output->Commit(error))
                return false;
        return true;
    }

    void Abort()
    {
        for (const auto& output : outputs)
            output->Abort();
    }

    // Rewrites one line on stderr when it is a terminal: at each new percent and every 64
    // frames; `done` ends the line.
    void ShowProgress(bool done)
    {
        if (!progressWanted)
            return;
        const std::uint64_t percent = std::uint64_t{framesShown} * 100 / options.passes;
        if (!done && progressShown && percent == lastPercent && framesShown % 64 != 0)
            return;
        lastPercent = percent;
        progressShown = true;
        std::fprintf(stderr, "\rtvstatic-record: frame %u of %u (%u%%)%s", framesShown,
                     options.passes, static_cast<unsigned>(percent), done ? "\n" : "");
        std::fflush(stderr);
    }

    bool ProgressShown() const { return progressShown; }
    const std::string& Error() const { return frameError; }
    bool Failed() const { return failed; }

  private:
    bool WriteFrame(const FrameView& frame, std::uint32_t pass)
    {
        if (options.trace && !WriteTrace(pass))
            return false;
        for (const auto& output : outputs)
            if (!output->AddFrame(frame, pass, frameError))
                return false;
        return true;
    }

    // The tuner and the clock as this pass's frame left them.
    bool WriteTrace(std::uint32_t pass)
    {
        FormatTraceLine(pass, g_clock, g_tuner, traceLine);
        if (std::fwrite(traceLine.data(), 1, traceLine.size(), stdout) != traceLine.size())
        {
            frameError = "standard output: cannot write the trace";
            return false;
        }
        return true;
    }

    const RecordOptions& options;
    std::vector<std::unique_ptr<FrameOutput>> outputs;
    std::uint32_t framesShown = 0;
    std::uint32_t lastPass = 0;
    bool failed = false;
    std::string frameError;
    std::string traceLine;
    const bool progressWanted = isatty(STDERR_FILENO) != 0;
    bool progressShown = false;
    std::uint64_t lastPercent = 0;
};

int Record(const RecordOptions& options)
{
    InstallSignalHandlers();
    RecordOptions run = options;
    if (!run.seedGiven)
    {
        run.seed = static_cast<std::uint32_t>(std::time(nullptr));
        std::fprintf(stderr, "seed %u\n", run.seed);
    }
    // The generator's seeding turns 0 into a state of zeros that draws nothing but 0. The run
    // is still exact, but its static is black; say so rather than let it look like a fault.
    if (run.seed == 0)
        std::fprintf(stderr, "tvstatic-record: seed 0 draws only zeros: the static stays black\n");

    auto recorder = std::make_unique<Recorder>(run);
    std::string error;
    if (!recorder->Open(error))
    {
        recorder->Abort();
        std::fprintf(stderr, "tvstatic-record: %s\n", error.c_str());
        return ExitStatus(Failure::CANNOT_WRITE);
    }

    HeadlessScript script;
    script.calendarSeconds = run.seed;
    script.clockStart = run.clockStart;
    script.deltaBeforePass = [&run](std::uint32_t pass) { return StepBeforePass(run.clock, pass); };
    script.keys = run.keys;
    script.failLockFromPass = run.failLockFromPass;
    script.maxPasses = run.passes;
    script.sink = [&recorder](const HeadlessFrame& frame) { recorder->OnFrame(frame); };

    const HeadlessResult result = RunHeadless(script, &WinMain);

    if (recorder->ProgressShown())
        recorder->ShowProgress(true);
    for (const HeadlessMessageBox& box : result.messageBoxes)
        std::fprintf(stderr, "tvstatic-record: pass %u: message box \"%s\"\n", box.pass,
                     box.text.c_str());

    if (s_stopSignal != 0)
    {
        recorder->Abort();
        return 128 + s_stopSignal;
    }
    if (recorder->Failed())
    {
        recorder->Abort();
        std::fprintf(stderr, "tvstatic-record: %s\n", recorder->Error().c_str());
        return ExitStatus(Failure::CANNOT_WRITE);
    }
    Failure failure = Failure::CANNOT_WRITE;
    if (!recorder->Finish(error, failure))
    {
        recorder->Abort();
        std::fprintf(stderr, "tvstatic-record: %s\n", error.c_str());
        return s_stopSignal != 0 ? 128 + s_stopSignal : ExitStatus(failure);
    }
    // A run with no output is allowed (it still gives the program's exit code), but a user who
    // forgot -o should not take the silence for files written somewhere.
    if (run.outKind == OutputKind::NONE && run.rawPath.empty() && !run.trace)
        std::fprintf(stderr, "tvstatic-record: no output was asked for (-o, --raw or --trace): "
                             "nothing was written\n");
    return result.exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    RecordOptions options;
    std::string error;
    if (!ParseRecordOptions(args, options, error))
    {
        std::fprintf(stderr, "tvstatic-record: %s\n%s\n", error.c_str(), RecordUsageLine());
        return ExitStatus(Failure::BAD_COMMAND_LINE);
    }
    if (options.help)
    {
        std::fputs(RecordHelpText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : ExitStatus(Failure::CANNOT_WRITE);
    }
    if (options.version)
    {
        std::printf("tvstatic-record %s\n", TVSTATIC_VERSION);
        return std::fflush(stdout) == 0 ? 0 : ExitStatus(Failure::CANNOT_WRITE);
    }
    return Record(options);
}
