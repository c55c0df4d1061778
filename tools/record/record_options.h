// The recorder's command line: what it may hold, its parser, and the run it resolves to.
#pragma once

#include "clock_schedule.h"
#include "output_file.h"

#include "platform/headless/headless.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How -o writes its frames, chosen by the name's extension.
enum class OutputKind
{
    NONE,
    PNG_ONE,      // one PNG of the chosen frame
    PNG_NUMBERED, // one PNG per frame, the name made from a %d pattern
    GIF,          // animated GIF
    Y4M,          // YUV4MPEG2 video, to a file or to standard output ("-")
};

struct RecordOptions
{
    bool help = false;
    bool version = false;

    std::uint32_t seed = 0;
    bool seedGiven = false;
    ClockSchedule clock;
    std::uint32_t clockStart = 0;
    // Passes of the main loop to run, from --frames or --seconds.
    std::uint32_t passes = 300;
    // In command-line order; --at already turned into a pass. Keys that would fall after the
    // last pass are dropped.
    std::vector<HeadlessKey> keys;
    std::int64_t failLockFromPass = -1;

    std::string rawPath; // empty: no raw output; "-": standard output
    std::string outPath;
    OutputKind outKind = OutputKind::NONE;
    NumberedName outPattern;
    std::uint32_t scale = 1;
    // The frame a single PNG holds; unset: the last one shown.
    std::optional<std::uint32_t> pngFrame;
    bool trace = false;
};

// Parses the arguments after the program's name, option by option as the table of options in
// record_options.cpp describes them, then checks the options against each other and resolves
// the run. On a bad command line returns false with a one-line reason in `error` (without the
// program's name); the first fault found, in command-line order, is the one told. --help and
// --version set their flag and stop the parse.
bool ParseRecordOptions(const std::vector<std::string>& args, RecordOptions& options,
                        std::string& error);

// The text of --help, made from the same table, and the one usage line printed under a
// command-line error.
std::string RecordHelpText();
const char* RecordUsageLine();
