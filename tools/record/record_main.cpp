// tvstatic-record: runs the program on the headless backend with a fixed seed, a virtual clock
// and scripted keys, and writes the frames it shows as raw words, PNG, GIF or Y4M video.
#include "clock_schedule.h"
#include "frame_writers.h"
#include "output_file.h"
#include "record_options.h"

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
volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal)
{
    g_stopSignal = signal;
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

class Recorder
{
  public:
    explicit Recorder(const RecordOptions& recordOptions) : options(recordOptions) {}

    bool Open(std::string& error)
    {
        if (!options.rawPath.empty() && !raw.Open(options.rawPath, error))
            return false;
        switch (options.outKind)
        {
        case OutputKind::PNG_ONE:
            kept.resize(static_cast<std::size_t>(FRAME_WIDTH * FRAME_HEIGHT));
            return out.Open(options.outPath, error);
        case OutputKind::GIF:
            return out.Open(options.outPath, error) &&
                   gif.Begin(out, static_cast<int>(options.scale), error);
        case OutputKind::Y4M:
        {
            y4m = std::make_unique<Y4mWriter>();
            std::uint64_t num = 0;
            std::uint64_t den = 0;
            VideoFrameRate(options.clock, num, den);
            return out.Open(options.outPath, error) &&
                   y4m->Begin(out, static_cast<int>(options.scale), num, den, error);
        }
        case OutputKind::NONE:
        case OutputKind::PNG_NUMBERED:
            break;
        }
        return true;
    }

    // The sink: called by the backend for every shown frame, right after its flip.
    void OnFrame(const HeadlessFrame& shown)
    {
        if (g_stopSignal != 0 || failed)
        {
            HeadlessRequestStop();
            return;
        }
        lastPass = shown.pass;
        ++framesShown;
        const FrameView frame{shown.pixels, shown.pitchPixels};
        if (!WriteFrame(frame, shown.pass))
        {
            failed = true;
            HeadlessRequestStop();
        }
        ShowProgress(false);
        if (g_stopSignal != 0)
            HeadlessRequestStop();
    }

    bool Finish(std::string& error)
    {
        if (options.outKind == OutputKind::PNG_ONE)
        {
            if (!haveKept)
            {
                error = "--frame " + std::to_string(*options.pngFrame) +
                        ": the program quit after " + std::to_string(framesShown) + " frames";
                return false;
            }
            if (!WritePng(out, FrameView{kept.data(), FRAME_WIDTH}, static_cast<int>(options.scale),
                          error))
                return false;
        }
        if (options.outKind == OutputKind::GIF &&
            !gif.Finish(ElapsedAtPass(options.clock, std::uint64_t{lastPass} + 1), error))
            return false;
        if (options.trace && std::fflush(stdout) != 0)
        {
            error = "standard output: cannot write the trace";
            return false;
        }
        return raw.Commit(error) && out.Commit(error);
    }

    void Abort()
    {
        gif.Abort();
        raw.Abort();
        out.Abort();
        numbered.Abort();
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
        if (raw.IsOpen() && !rawWriter.AddFrame(raw, frame, frameError))
            return false;
        switch (options.outKind)
        {
        case OutputKind::PNG_ONE:
            if (!options.pngFrame || *options.pngFrame == pass)
            {
                for (int y = 0; y < FRAME_HEIGHT; ++y)
                    for (int x = 0; x < FRAME_WIDTH; ++x)
                        kept[static_cast<std::size_t>(y * FRAME_WIDTH + x)] = frame.At(x, y);
                haveKept = true;
            }
            return true;
        case OutputKind::PNG_NUMBERED:
            return numbered.Open(FormatNumberedName(options.outPattern, pass), frameError) &&
                   WritePng(numbered, frame, static_cast<int>(options.scale), frameError) &&
                   numbered.Commit(frameError);
        case OutputKind::GIF:
            return gif.AddFrame(frame, ElapsedAtPass(options.clock, pass), pass, frameError);
        case OutputKind::Y4M:
            return y4m->AddFrame(out, frame, frameError);
        case OutputKind::NONE:
            break;
        }
        return true;
    }

    // The tuner and the clock as this pass's frame left them.
    bool WriteTrace(std::uint32_t pass)
    {
        const int written = std::fprintf(
            stdout,
            "{\"pass\":%u,\"delta\":%u,\"modeFlags\":%u,\"band\":%d,\"receptionLevel\":%d,"
            "\"receptionStepInterval\":%u,\"sweepPos\":[%u,%u,%u],\"bandLabelVisible\":%s,"
            "\"statsOffset\":%u,\"blackBodyCount\":%u,\"whiteBodyCount\":%u}\n",
            pass, g_clock.frameDelta, g_tuner.modeFlags, g_tuner.band, g_tuner.receptionLevel,
            g_tuner.receptionStepInterval, g_tuner.sweepPos[0], g_tuner.sweepPos[1],
            g_tuner.sweepPos[2], g_tuner.bandLabelVisible != 0 ? "true" : "false",
            g_tuner.statsOffset, g_tuner.blackBodyCount, g_tuner.whiteBodyCount);
        if (written < 0)
        {
            frameError = "standard output: cannot write the trace";
            return false;
        }
        return true;
    }

    const RecordOptions& options;
    OutputFile raw;
    OutputFile out;
    OutputFile numbered;
    RawWriter rawWriter;
    std::unique_ptr<Y4mWriter> y4m;
    GifWriter gif;
    std::vector<std::uint16_t> kept;
    bool haveKept = false;
    std::uint32_t framesShown = 0;
    std::uint32_t lastPass = 0;
    bool failed = false;
    std::string frameError;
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
        return EXIT_CANNOT_WRITE;
    }

    HeadlessScript script;
    script.calendarSeconds = run.seed;
    script.clockStart = run.clockStart;
    script.deltaBeforePass = [&run](std::uint32_t pass) { return StepBeforePass(run.clock, pass); };
    for (const ScriptedKey& key : run.keys)
        script.keys.push_back(HeadlessKey{key.pass, key.virtualKey});
    script.failLockFromPass = run.failLockFromPass;
    script.maxPasses = run.passes;
    script.sink = [&recorder](const HeadlessFrame& frame) { recorder->OnFrame(frame); };

    const HeadlessResult result = RunHeadless(script, &WinMain);

    if (recorder->ProgressShown())
        recorder->ShowProgress(true);
    for (const HeadlessMessageBox& box : result.messageBoxes)
        std::fprintf(stderr, "tvstatic-record: pass %u: message box \"%s\"\n", box.pass,
                     box.text.c_str());

    if (g_stopSignal != 0)
    {
        recorder->Abort();
        return 128 + g_stopSignal;
    }
    if (recorder->Failed())
    {
        recorder->Abort();
        std::fprintf(stderr, "tvstatic-record: %s\n", recorder->Error().c_str());
        return EXIT_CANNOT_WRITE;
    }
    if (!recorder->Finish(error))
    {
        recorder->Abort();
        std::fprintf(stderr, "tvstatic-record: %s\n", error.c_str());
        return g_stopSignal != 0                ? 128 + g_stopSignal
               : error.rfind("--frame", 0) == 0 ? EXIT_USAGE
                                                : EXIT_CANNOT_WRITE;
    }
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
        return EXIT_USAGE;
    }
    if (options.help)
    {
        std::fputs(RecordHelpText(), stdout);
        return std::fflush(stdout) == 0 ? 0 : EXIT_CANNOT_WRITE;
    }
    if (options.version)
    {
        std::printf("tvstatic-record %s\n", TVSTATIC_VERSION);
        return std::fflush(stdout) == 0 ? 0 : EXIT_CANNOT_WRITE;
    }
    return Record(options);
}
