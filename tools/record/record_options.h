// The recorder's command line: what it may hold, its parser, and the run it resolves to.
#pragma once

#include "clock_schedule.h"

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

// A file name with one %d-style conversion, split around it. Only the flags "-" and "0" and a
// width are taken; the frame number is formatted here, never by printf on the user's text.
struct NumberedName
{
    std::string prefix;
    std::string suffix;
    bool leftAlign = false;
    bool zeroPad = false;
    int width = 0;
};

// Parses `name` as a numbered name: exactly one %d (with optional "-"/"0" flags and a width of
// at most two digits) and "%%" for a literal percent sign. Fills `error` otherwise.
bool ParseNumberedName(const std::string& name, NumberedName& pattern, std::string& error);
std::string FormatNumberedName(const NumberedName& pattern, std::uint32_t number);

struct ScriptedKey
{
    std::uint32_t pass;
    std::uint32_t virtualKey;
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
    std::vector<ScriptedKey> keys;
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

// Parses the arguments after the program's name. On a bad command line returns false with a
// one-line reason in `error` (without the program's name). --help and --version set their flag
// and stop the parse.
bool ParseRecordOptions(const std::vector<std::string>& args, RecordOptions& options,
                        std::string& error);

// The text of --help and the one usage line printed under a command-line error.
const char* RecordHelpText();
const char* RecordUsageLine();
