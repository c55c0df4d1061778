// The recorder's command line as one table of options, which drives the parse, the checks of
// options given twice or together, and the text of --help; and the run it resolves to.
#include "record_options.h"

#include "platform/windows_ui.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <iterator>
#include <limits>
#include <string_view>

namespace
{

// Every whole number of the command line is kept in 32 bits.
constexpr std::uint64_t MAX_U32 = 0xFFFFFFFFull;
// A virtual-key code is one byte.
constexpr std::uint64_t MAX_VIRTUAL_KEY = 255;

std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// Refuses what no number of ours can be: nothing, or a negative number.
bool IsUnsigned(const std::string& option, std::string_view text, std::string& error)
{
    if (text.empty())
    {
        error = option + ": empty value";
        return false;
    }
    if (text.front() == '-')
    {
        error = option + ": negative numbers are not allowed (" + std::string(text) + ")";
        return false;
    }
    return true;
}

// The digits at the start of a text, and what follows them.
struct Digits
{
    bool any = false;
    std::uint64_t number = 0; // past 64 bits the largest number, far above every limit of ours
    std::string_view rest;
};

Digits LeadingDigits(std::string_view text, int base = 10)
{
    Digits digits;
    const auto [end, fault] =
        std::from_chars(text.data(), text.data() + text.size(), digits.number, base);
    digits.any = fault != std::errc::invalid_argument;
    if (fault == std::errc::result_out_of_range)
        digits.number = std::numeric_limits<std::uint64_t>::max();
    digits.rest = text.substr(static_cast<std::size_t>(end - text.data()));
    return digits;
}

// A whole number of plain decimal digits (or 0x hex digits where `hexAllowed`), at most `most`.
// A number too large is told before a stray character after its digits, as a reader from the
// left meets them.
bool ParseWhole(const std::string& option, std::string_view text, std::uint64_t most,
                std::uint64_t& value, std::string& error, bool hexAllowed = false)
{
    if (!IsUnsigned(option, text, error))
        return false;
    const bool hex =
        hexAllowed && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const Digits digits = hex ? LeadingDigits(text.substr(2), 16) : LeadingDigits(text);
    if (digits.any && digits.number > most)
    {
        error = option + ": " + std::string(text) + " is out of range (0 to " +
                std::to_string(most) + ")";
        return false;
    }
    if (!digits.any || !digits.rest.empty())
    {
        error = option + ": " + Quoted(text) + " is not a whole number";
        return false;
    }
    value = digits.number;
    return true;
}

// A decimal number with at most three decimals, as thousandths, at most `most`. The whole part
// and the decimals are read as two whole numbers, so that 29.97 is exactly 29970.
bool ParseThousandths(const std::string& option, std::string_view text, std::uint64_t most,
                      std::uint64_t& value, std::string& error)
{
    if (!IsUnsigned(option, text, error))
        return false;
    const Digits units = LeadingDigits(text);
    const bool point = units.rest.starts_with('.');
    const Digits decimals =
        point ? LeadingDigits(units.rest.substr(1)) : Digits{true, 0, units.rest};
    if (!units.any || !decimals.any || !decimals.rest.empty())
    {
        error = option + ": " + Quoted(text) + " is not a number";
        return false;
    }
    const std::size_t places = point ? units.rest.size() - 1 : 0;
    if (places > 3)
    {
        error = option + ": " + std::string(text) + " has more than three decimals";
        return false;
    }
    // Thousandths in one unit of the last decimal.
    constexpr std::uint64_t PLACE_VALUE[] = {1000, 100, 10, 1};
    if (units.number > most / 1000 ||
        units.number * 1000 + decimals.number * PLACE_VALUE[places] > most)
    {
        error = option + ": " + std::string(text) + " is out of range";
        return false;
    }
    value = units.number * 1000 + decimals.number * PLACE_VALUE[places];
    return true;
}

bool ParseKeyName(const std::string& option, std::string_view name, std::uint32_t& virtualKey,
                  std::string& error)
{
    if (name.empty())
    {
        error = option + ": empty key name";
        return false;
    }
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "ESC")
    {
        virtualKey = VK_ESCAPE;
        return true;
    }
    if (upper.size() == 2 && upper[0] == 'F' && upper[1] >= '1' && upper[1] <= '5')
    {
        virtualKey = VK_F1 + static_cast<std::uint32_t>(upper[1] - '1');
        return true;
    }
    if (!std::isdigit(static_cast<unsigned char>(name.front())))
    {
        error =
            option + ": unknown key " + Quoted(name) + " (use F1 to F5, ESC or a virtual-key code)";
        return false;
    }
    std::uint64_t code = 0;
    if (!ParseWhole(option, name, MAX_VIRTUAL_KEY, code, error, true))
        return false;
    virtualKey = static_cast<std::uint32_t>(code);
    return true;
}

bool EndsWithNoCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size())
        return false;
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<long>(tail.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// What -o writes, by the ending of its name; a name with a %d writes numbered PNGs.
struct OutputSuffix
{
    std::string_view suffix;
    OutputKind kind;
};

constexpr OutputSuffix OUTPUT_SUFFIXES[] = {
    {".png", OutputKind::PNG_ONE},
    {".gif", OutputKind::GIF},
    {".y4m", OutputKind::Y4M},
};

OutputKind KindBySuffix(std::string_view name)
{
    for (const OutputSuffix& output : OUTPUT_SUFFIXES)
        if (EndsWithNoCase(name, output.suffix))
            return output.kind;
    return OutputKind::NONE;
}

// How an option's value is read.
enum class ValueKind
{
    NONE,        // a flag: no value
    WHOLE,       // decimal digits, in the row's range
    DECIMAL,     // a number with up to three decimals, as thousandths in the row's range
    WHOLE_LIST,  // whole numbers in the row's range, separated by commas
    PASS_KEY,    // PASS:NAME, the pass a whole number in the row's range
    SECONDS_KEY, // SECONDS:NAME, the seconds a DECIMAL in the row's range
    FILE_NAME,   // any text but the empty one
    OUTPUT_NAME, // a FILE_NAME whose ending chooses what is written (-o)
};

struct PendingKey
{
    bool bySeconds;
    std::uint64_t when; // a pass, or thousandths of a second after the start
    std::uint32_t virtualKey;
};

// An option's value as its kind reads it.
struct OptionValue
{
    std::string text;
    std::uint64_t number = 0;
    std::vector<std::uint32_t> list;
    PendingKey key{};
    OutputKind output = OutputKind::NONE;
    NumberedName pattern;

    // A WHOLE value, which the parse keeps within 32 bits.
    std::uint32_t U32() const { return static_cast<std::uint32_t>(number); }
};

// What the options gave that the rules between them still have to check.
struct GivenOptions
{
    std::optional<std::uint64_t> frames;
    std::optional<std::uint64_t> secondsThousandths;
    std::optional<std::uint64_t> scale;
    std::optional<std::uint64_t> pngFrame;
    std::vector<PendingKey> keys;
};

// Where the options' values go: the run itself, or what ResolveRun still checks.
struct Parsed
{
    RecordOptions& run;
    GivenOptions given;
};

// The sections of --help, in order.
enum class Section
{
    RUN,
    CLOCK,
    KEYS,
    OUTPUTS,
};

struct SectionText
{
    const char* heading;
    const char* footer; // a line under the section's options, or null
};

constexpr SectionText SECTIONS[] = {
    {"Run:", nullptr},
    {"Clock (one of these; the first frame reads the start value twice, so its delta is 0):",
     nullptr},
    {"Keys (repeatable; keys of one pass are posted in command-line order):",
     "Keys that would fall after the last pass are never posted."},
    {"Outputs:", nullptr},
};

struct OptionRow
{
    const char* name;
    const char* metavariable = nullptr; // none for a flag
    ValueKind kind = ValueKind::NONE;
    // The values allowed, whole numbers or thousandths as the kind reads them. A whole range
    // narrower than 32 bits is told by both its ends.
    std::uint64_t least = 0;
    std::uint64_t most = 0;
    bool repeatable = false;
    bool clockChoice = false; // at most one of the options so marked may be given
    bool endsParse = false;   // taken at once, whatever follows it
    Section section = Section::OUTPUTS;
    // Its lines in --help, each after the name; none: listed on the line of the option before.
    const char* help = nullptr;
    // Puts the value read where it belongs.
    void (*store)(const OptionValue& value, Parsed& parsed) = nullptr;
};

// Every option, in the order --help lists them.
constexpr OptionRow OPTIONS[] = {
    {.name = "--seed",
     .metavariable = "N",
     .kind = ValueKind::WHOLE,
     .most = MAX_U32,
     .section = Section::RUN,
     .help = "the calendar value the program seeds from, 0 to 4294967295; default the\n"
             "current time, printed to stderr as \"seed N\" so the run can be repeated",
     .store =
         [](const OptionValue& v, Parsed& to) {
             to.run.seed = v.U32();
             to.run.seedGiven = true;
         }},
    {.name = "--frames",
     .metavariable = "N",
     .kind = ValueKind::WHOLE,
     .least = 1,
     .most = MAX_U32,
     .section = Section::RUN,
     .help = "passes of the main loop to run (default 300); the run ends earlier if\n"
             "the program quits",
     .store = [](const OptionValue& v, Parsed& to) { to.given.frames = v.number; }},
    {.name = "--seconds",
     .metavariable = "S",
     .kind = ValueKind::DECIMAL,
     .least = 1,
     .most = MAX_U32 * 1000,
     .section = Section::RUN,
     .help = "instead of --frames: the passes whose clock reading lies less than S\n"
             "seconds after the start (S * F frames at --fps F); up to 3 decimals",
     .store = [](const OptionValue& v, Parsed& to) { to.given.secondsThousandths = v.number; }},
    {.name = "--fail-lock",
     .metavariable = "K",
     .kind = ValueKind::WHOLE,
     .most = MAX_U32,
     .section = Section::RUN,
     .help = "from pass K on, every lock of the work surface fails (the program shows\n"
             "its error box, logged to stderr, and quits with code 2)",
     .store = [](const OptionValue& v, Parsed& to) { to.run.failLockFromPass = v.U32(); }},
    {.name = "--fps",
     .metavariable = "F",
     .kind = ValueKind::DECIMAL,
     .least = 1,
     .most = 1000000ull * 1000,
     .clockChoice = true,
     .section = Section::CLOCK,
     .help = "the reading at pass k is the start plus floor(k * 1000 / F) ms\n"
             "(default 60; up to 3 decimals, e.g. 29.97)",
     .store = [](const OptionValue& v, Parsed& to) { to.run.clock = FrameRateSchedule(v.number); }},
    {.name = "--frame-ms",
     .metavariable = "D",
     .kind = ValueKind::WHOLE,
     .most = MAX_U32,
     .clockChoice = true,
     .section = Section::CLOCK,
     .help = "every frame after the first comes D ms after the one before",
     .store = [](const OptionValue& v, Parsed& to) { to.run.clock = FixedStepSchedule(v.U32()); }},
    {.name = "--deltas",
     .metavariable = "d1,d2,...",
     .kind = ValueKind::WHOLE_LIST,
     .most = MAX_U32,
     .clockChoice = true,
     .section = Section::CLOCK,
     .help = "frames 1, 2, ... come d1, d2, ... ms after the one before; the last\n"
             "value repeats",
     .store = [](const OptionValue& v, Parsed& to) { to.run.clock = StepListSchedule(v.list); }},
    {.name = "--clock-start",
     .metavariable = "T",
     .kind = ValueKind::WHOLE,
     .most = MAX_U32,
     .section = Section::CLOCK,
     .help = "the first reading of the millisecond clock, 0 to 4294967295 (default 0);\n"
             "the clock wraps at 2^32 like the real one",
     .store = [](const OptionValue& v, Parsed& to) { to.run.clockStart = v.U32(); }},
    {.name = "--key",
     .metavariable = "K:NAME",
     .kind = ValueKind::PASS_KEY,
     .most = MAX_U32,
     .repeatable = true,
     .section = Section::KEYS,
     .help = "a key-down posted at the start of pass K, before its frame is rendered,\n"
             "so it takes effect from frame K+1; NAME is F1..F5, ESC, or a virtual-key\n"
             "code 0 to 255 in decimal or 0x hex",
     .store = [](const OptionValue& v, Parsed& to) { to.given.keys.push_back(v.key); }},
    {.name = "--at",
     .metavariable = "S:NAME",
     .kind = ValueKind::SECONDS_KEY,
     .most = MAX_U32 * 1000,
     .repeatable = true,
     .section = Section::KEYS,
     .help = "the same, at the first pass whose clock reading is at least S seconds\n"
             "after the start",
     .store = [](const OptionValue& v, Parsed& to) { to.given.keys.push_back(v.key); }},
    {.name = "--raw",
     .metavariable = "FILE",
     .kind = ValueKind::FILE_NAME,
     .section = Section::OUTPUTS,
     .help = "every shown frame in order: 320 x 240 little-endian 16-bit 5-6-5 words,\n"
             "row-major, 153600 bytes a frame, never scaled; - for standard output",
     .store = [](const OptionValue& v, Parsed& to) { to.run.rawPath = v.text; }},
    {.name = "-o",
     .metavariable = "FILE",
     .kind = ValueKind::OUTPUT_NAME,
     .section = Section::OUTPUTS,
     .help = "chosen by the name:\n"
             "  NAME.png      one frame (--frame K, default the last one shown)\n"
             "  NAME%05d.png  one PNG per frame, numbered by pass (one %d, with\n"
             "                optional 0 or - flag and width; %% for a percent sign)\n"
             "  NAME.gif      an animated GIF timed by the virtual clock, looping\n"
             "                forever; frames less than 2/100 s apart are merged\n"
             "  NAME.y4m      YUV4MPEG2 video, 4:4:4, BT.601 limited range, at the\n"
             "                --fps rate (1000/D for --frame-ms D; for --deltas the\n"
             "                rate of the first value; 60 where that is 0)\n"
             "  -             Y4M on standard output, for a video encoder",
     .store =
         [](const OptionValue& v, Parsed& to) {
             to.run.outPath = v.text;
             to.run.outKind = v.output;
             to.run.outPattern = v.pattern;
         }},
    {.name = "--scale",
     .metavariable = "N",
     .kind = ValueKind::WHOLE,
     .least = 1,
     .most = 16,
     .section = Section::OUTPUTS,
     .help = "nearest-neighbour upscaling of -o outputs, 1 to 16 (default 1)",
     .store = [](const OptionValue& v, Parsed& to) { to.given.scale = v.number; }},
    {.name = "--frame",
     .metavariable = "K",
     .kind = ValueKind::WHOLE,
     .most = MAX_U32,
     .section = Section::OUTPUTS,
     .help = "which frame a single .png holds",
     .store = [](const OptionValue& v, Parsed& to) { to.given.pngFrame = v.number; }},
    {.name = "--trace",
     .section = Section::OUTPUTS,
     .help = "one JSON line per shown pass on standard output: pass, delta (the\n"
             "frame's clock delta), modeFlags, band, receptionLevel,\n"
             "receptionStepInterval, sweepPos (array of 3), bandLabelVisible,\n"
             "statsOffset, blackBodyCount, whiteBodyCount, as after that pass's frame",
     .store = [](const OptionValue&, Parsed& to) { to.run.trace = true; }},
    {.name = "--help",
     .endsParse = true,
     .section = Section::OUTPUTS,
     .store = [](const OptionValue&, Parsed& to) { to.run.help = true; }},
    {.name = "--version",
     .endsParse = true,
     .section = Section::OUTPUTS,
     .store = [](const OptionValue&, Parsed& to) { to.run.version = true; }},
};

constexpr const char* HELP_INTRO =
    R"(usage: tvstatic-record [options]

Runs tvstatic headless, with a fixed seed, a virtual clock and scripted keys, and writes the
frames it shows to files. Pass k of the main loop renders frame k, shows it, then handles at
most one key; a key posted at pass K therefore changes frame K+1 on.
)";

constexpr const char* HELP_END = R"(
Files are written under a temporary name in the same folder and renamed when complete, so an
interrupted or failed run leaves no partial file (a numbered PNG is renamed frame by frame).
A progress line appears on stderr when it is a terminal.

Exit status: the program's own exit code when it quit (0 after ESC, 2 after a failed lock);
0 when the passes ran out; 64 for a bad command line; 74 when an output cannot be written;
128 + the signal's number after SIGINT or SIGTERM.

Examples:
  tvstatic-record --seconds 10 --scale 4 -o - |
      ffmpeg -i - -c:v libx264 -pix_fmt yuv420p -colorspace smpte170m \
        -color_primaries smpte170m -color_trc smpte170m -color_range tv static.mp4
                                                                a 10 s clip at 1280 x 960,
                                                                tagged with its BT.601 colours
  tvstatic-record --seconds 4 --fps 25 --at 1:F3 -o static.gif  auto search as a GIF
  tvstatic-record --key 0:F1 --frames 3 --scale 2 -o help.png   the help screen
)";

// Where the help of an option starts on its line.
constexpr std::size_t HELP_COLUMN = 22;

// The index of the row named `name`; the number of rows when none is.
std::size_t FindOption(std::string_view name)
{
    for (std::size_t at = 0; at < std::size(OPTIONS); ++at)
        if (name == OPTIONS[at].name)
            return at;
    return std::size(OPTIONS);
}

// A whole number in 32 bits, then in the row's range.
bool ReadWhole(const OptionRow& row, std::string_view text, std::uint64_t& number,
               std::string& error)
{
    const std::string option = row.name;
    if (!ParseWhole(option, text, MAX_U32, number, error))
        return false;
    if (number >= row.least && number <= row.most)
        return true;
    error = row.most < MAX_U32 ? option + " must be " + std::to_string(row.least) + " to " +
                                     std::to_string(row.most) + ", not " + std::string(text)
                               : option + " must be at least " + std::to_string(row.least);
    return false;
}

// A decimal number as thousandths in the row's range.
bool ReadDecimal(const OptionRow& row, std::string_view text, std::uint64_t& number,
                 std::string& error)
{
    const std::string option = row.name;
    if (!ParseThousandths(option, text, row.most, number, error))
        return false;
    if (number >= row.least)
        return true;
    // The decimal options all take anything above 0.
    error = option + " must be more than 0";
    return false;
}

// What -o writes, by the name.
bool ChooseOutput(const std::string& name, OptionValue& value, std::string& error)
{
    if (name == "-")
    {
        value.output = OutputKind::Y4M;
        return true;
    }
    if (name.find('%') != std::string::npos)
    {
        if (!ParseNumberedName(name, value.pattern, error))
            return false;
        if (KindBySuffix(value.pattern.suffix) != OutputKind::PNG_ONE)
        {
            error = "-o: a numbered name must end in .png (" + Quoted(name) + ")";
            return false;
        }
        value.output = OutputKind::PNG_NUMBERED;
        return true;
    }
    value.output = KindBySuffix(name);
    if (value.output != OutputKind::NONE)
        return true;
    error = "-o: cannot tell the format of " + Quoted(name) +
            " (name it .png, .gif or .y4m, f%05d.png, or - for Y4M on stdout)";
    return false;
}

// Reads an option's value as its kind says, with the checks that concern it alone.
bool ReadValue(const OptionRow& row, const std::string& text, OptionValue& value,
               std::string& error)
{
    const std::string option = row.name;
    value.text = text;
    switch (row.kind)
    {
    case ValueKind::NONE:
        return true;
    case ValueKind::WHOLE:
        return ReadWhole(row, text, value.number, error);
    case ValueKind::DECIMAL:
        return ReadDecimal(row, text, value.number, error);
    case ValueKind::WHOLE_LIST:
    {
        std::size_t start = 0;
        while (true)
        {
            const std::size_t comma = text.find(',', start);
            const std::string_view item = std::string_view(text).substr(start, comma - start);
            if (item.empty())
            {
                error = option + ": empty value in " + Quoted(text);
                return false;
            }
            std::uint64_t number = 0;
            if (!ReadWhole(row, item, number, error))
                return false;
            value.list.push_back(static_cast<std::uint32_t>(number));
            if (comma == std::string::npos)
                return true;
            start = comma + 1;
        }
    }
    case ValueKind::PASS_KEY:
    case ValueKind::SECONDS_KEY:
    {
        const bool bySeconds = row.kind == ValueKind::SECONDS_KEY;
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos)
        {
            error = option + ": expected " + (bySeconds ? "SECONDS" : "PASS") + ":KEY, got " +
                    Quoted(text);
            return false;
        }
        value.key.bySeconds = bySeconds;
        const std::string_view when = std::string_view(text).substr(0, colon);
        if (bySeconds ? !ReadDecimal(row, when, value.key.when, error)
                      : !ReadWhole(row, when, value.key.when, error))
            return false;
        return ParseKeyName(option, std::string_view(text).substr(colon + 1), value.key.virtualKey,
                            error);
    }
    case ValueKind::FILE_NAME:
    case ValueKind::OUTPUT_NAME:
        if (text.empty())
        {
            error = option + ": empty file name";
            return false;
        }
        return row.kind == ValueKind::FILE_NAME || ChooseOutput(text, value, error);
    }
    return true;
}

// The rules between options, then the run they describe: the number of passes, the frame a
// single PNG holds and the pass of every key.
bool ResolveRun(const GivenOptions& given, RecordOptions& options, std::string& error)
{
    if (given.frames && given.secondsThousandths)
    {
        error = "--seconds cannot be used with --frames";
        return false;
    }
    const int stdoutUsers = (options.trace ? 1 : 0) + (options.rawPath == "-" ? 1 : 0) +
                            (options.outPath == "-" ? 1 : 0);
    if (stdoutUsers > 1)
    {
        error = "only one of --trace, --raw - and -o - can write to standard output";
        return false;
    }
    if (given.scale && options.outKind == OutputKind::NONE)
    {
        error = "--scale applies to -o outputs only (--raw is never scaled)";
        return false;
    }
    options.scale = given.scale ? static_cast<std::uint32_t>(*given.scale) : 1;

    if (given.frames)
        options.passes = static_cast<std::uint32_t>(*given.frames);
    if (given.secondsThousandths)
    {
        // Passes whose reading lies less than S seconds after the start: S * F frames at F a
        // second.
        const std::optional<std::uint64_t> end =
            FirstPassAtLeast(options.clock, *given.secondsThousandths);
        if (!end)
        {
            error = "--seconds: the clock takes more than 4294967295 passes to get there";
            return false;
        }
        options.passes = static_cast<std::uint32_t>(*end);
    }

    if (given.pngFrame)
    {
        if (options.outKind != OutputKind::PNG_ONE)
        {
            error = "--frame applies to -o with a single .png only";
            return false;
        }
        if (*given.pngFrame >= options.passes)
        {
            error = "--frame " + std::to_string(*given.pngFrame) +
                    " is out of range: the run has " + std::to_string(options.passes) +
                    " frames, 0 to " + std::to_string(options.passes - 1);
            return false;
        }
        options.pngFrame = static_cast<std::uint32_t>(*given.pngFrame);
    }

    for (const PendingKey& key : given.keys)
    {
        std::optional<std::uint64_t> pass = key.when;
        if (key.bySeconds)
            pass = FirstPassAtLeast(options.clock, key.when);
        if (pass && *pass < options.passes)
            options.keys.push_back({static_cast<std::uint32_t>(*pass), key.virtualKey});
    }
    return true;
}

} // namespace

bool ParseRecordOptions(const std::vector<std::string>& args, RecordOptions& options,
                        std::string& error)
{
    options = RecordOptions{};
    Parsed parsed{options, {}};
    std::array<bool, std::size(OPTIONS)> seen{};
    const OptionRow* clockChoice = nullptr;

    for (std::size_t i = 0; i < args.size(); ++i)
    {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        const std::size_t equals = name.find('=');
        if (name.rfind("--", 0) == 0 && equals != std::string::npos)
        {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        const std::size_t at = FindOption(name);
        if (at == std::size(OPTIONS))
        {
            error = name.rfind('-', 0) == 0 ? "unknown option " + Quoted(args[i])
                                            : "unexpected argument " + Quoted(args[i]);
            return false;
        }
        const OptionRow& row = OPTIONS[at];
        const bool flag = row.kind == ValueKind::NONE;
        if (flag && inlineValue)
        {
            error = name + " takes no value";
            return false;
        }
        if (row.endsParse)
        {
            row.store(OptionValue{}, parsed);
            return true;
        }
        if (seen[at] && !row.repeatable)
        {
            error = name + " given twice";
            return false;
        }
        seen[at] = true;
        std::string text;
        if (inlineValue)
            text = *inlineValue;
        else if (!flag && i + 1 < args.size())
            text = args[++i];
        else if (!flag)
        {
            error = name + " needs a value";
            return false;
        }
        if (row.clockChoice)
        {
            if (clockChoice != nullptr)
            {
                error = name + " cannot be used with " + clockChoice->name;
                return false;
            }
            clockChoice = &row;
        }
        OptionValue value;
        if (!ReadValue(row, text, value, error))
            return false;
        row.store(value, parsed);
    }
    return ResolveRun(parsed.given, options, error);
}

const char* RecordUsageLine()
{
    return "usage: tvstatic-record [options]  (tvstatic-record --help lists them)";
}

std::string RecordHelpText()
{
    std::string text = HELP_INTRO;
    const std::string indent(HELP_COLUMN, ' ');
    std::string names; // options without lines of their own, listed together
    const auto endNames = [&text, &names] {
        if (!names.empty())
            text += "  " + names + "\n";
        names.clear();
    };
    for (std::size_t s = 0; s < std::size(SECTIONS); ++s)
    {
        text += "\n" + std::string(SECTIONS[s].heading) + "\n";
        for (const OptionRow& row : OPTIONS)
        {
            if (static_cast<std::size_t>(row.section) != s)
                continue;
            std::string label = row.name;
            if (row.metavariable != nullptr)
                label += std::string(" ") + row.metavariable;
            if (row.help == nullptr)
            {
                names += names.empty() ? "" : ", ";
                names += label;
                continue;
            }
            endNames();
            label.insert(0, "  ");
            label.resize(std::max(HELP_COLUMN, label.size() + 1), ' ');
            text += label;
            for (const char* c = row.help; *c != '\0'; ++c)
                text += *c == '\n' ? "\n" + indent : std::string(1, *c);
            text += "\n";
        }
        endNames();
        if (SECTIONS[s].footer != nullptr)
            text += "  " + std::string(SECTIONS[s].footer) + "\n";
    }
    return text + HELP_END;
}
