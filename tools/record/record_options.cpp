// Parsing and checking the recorder's command line, and resolving it to one scripted run.
#include "record_options.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

namespace
{

constexpr std::uint64_t MAX_U32 = 0xFFFFFFFFull;
constexpr std::uint32_t VK_ESCAPE_CODE = 0x1B;
constexpr std::uint32_t VK_F1_CODE = 0x70;

std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// A whole number of plain decimal digits (or 0x hex digits where `hexAllowed`), at most `max`.
bool ParseWhole(const std::string& option, std::string_view text, std::uint64_t max,
                std::uint64_t& value, std::string& error, bool hexAllowed = false)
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
    unsigned base = 10;
    std::string_view digits = text;
    if (hexAllowed && digits.size() > 2 && digits[0] == '0' &&
        (digits[1] == 'x' || digits[1] == 'X'))
    {
        base = 16;
        digits.remove_prefix(2);
    }
    std::uint64_t result = 0;
    for (char c : digits)
    {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
        {
            error = option + ": " + Quoted(text) + " is not a whole number";
            return false;
        }
        if (result > (max - digit) / base)
        {
            error = option + ": " + std::string(text) + " is out of range (0 to " +
                    std::to_string(max) + ")";
            return false;
        }
        result = result * base + digit;
    }
    value = result;
    return true;
}

// A decimal number with at most three decimals, as thousandths, at most `maxThousandths`.
bool ParseThousandths(const std::string& option, std::string_view text,
                      std::uint64_t maxThousandths, std::uint64_t& value, std::string& error)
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
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto allDigits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(),
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    };
    if (whole.empty() || !allDigits(whole) || !allDigits(fraction) ||
        (point != std::string_view::npos && fraction.empty()))
    {
        error = option + ": " + Quoted(text) + " is not a number";
        return false;
    }
    if (fraction.size() > 3)
    {
        error = option + ": " + std::string(text) + " has more than three decimals";
        return false;
    }
    std::uint64_t result = 0;
    for (char c : whole)
    {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        const std::uint64_t limit = maxThousandths / 1000;
        if (result > limit / 10 || result * 10 + digit > limit)
        {
            error = option + ": " + std::string(text) + " is out of range";
            return false;
        }
        result = result * 10 + digit;
    }
    result *= 1000;
    std::uint64_t scale = 100;
    for (char c : fraction)
    {
        result += static_cast<std::uint64_t>(c - '0') * scale;
        scale /= 10;
    }
    if (result > maxThousandths)
    {
        error = option + ": " + std::string(text) + " is out of range";
        return false;
    }
    value = result;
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
        virtualKey = VK_ESCAPE_CODE;
        return true;
    }
    if (upper.size() == 2 && upper[0] == 'F' && upper[1] >= '1' && upper[1] <= '5')
    {
        virtualKey = VK_F1_CODE + static_cast<std::uint32_t>(upper[1] - '1');
        return true;
    }
    if (!std::isdigit(static_cast<unsigned char>(name.front())))
    {
        error =
            option + ": unknown key " + Quoted(name) + " (use F1 to F5, ESC or a virtual-key code)";
        return false;
    }
    std::uint64_t code = 0;
    if (!ParseWhole(option, name, 255, code, error, true))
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

struct PendingKey
{
    bool bySeconds;
    std::uint64_t when; // a pass, or thousandths of a second after the start
    std::uint32_t virtualKey;
};

const std::set<std::string> VALUED = {
    "--seed", "--frames", "--seconds",   "--fps", "--frame-ms", "--deltas", "--clock-start",
    "--key",  "--at",     "--fail-lock", "--raw", "-o",         "--scale",  "--frame"};
const std::set<std::string> REPEATABLE = {"--key", "--at"};

} // namespace

bool ParseNumberedName(const std::string& name, NumberedName& pattern, std::string& error)
{
    pattern = NumberedName{};
    int conversions = 0;
    std::string* part = &pattern.prefix;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        if (name[i] != '%')
        {
            part->push_back(name[i]);
            continue;
        }
        std::size_t j = i + 1;
        if (j < name.size() && name[j] == '%')
        {
            part->push_back('%');
            i = j;
            continue;
        }
        bool leftAlign = false;
        bool zeroPad = false;
        while (j < name.size() && (name[j] == '-' || name[j] == '0'))
        {
            leftAlign = leftAlign || name[j] == '-';
            zeroPad = zeroPad || name[j] == '0';
            ++j;
        }
        int width = 0;
        int widthDigits = 0;
        while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j])))
        {
            width = width * 10 + (name[j] - '0');
            ++widthDigits;
            ++j;
        }
        if (j >= name.size() || name[j] != 'd' || widthDigits > 2)
        {
            error = "-o: " + Quoted(name) +
                    ": a numbered name takes one %d (like %05d) and %% for a percent sign";
            return false;
        }
        if (++conversions > 1)
        {
            error = "-o: " + Quoted(name) + ": a numbered name takes only one %d";
            return false;
        }
        pattern.leftAlign = leftAlign;
        pattern.zeroPad = zeroPad && !leftAlign;
        pattern.width = width;
        part = &pattern.suffix;
        i = j;
    }
    if (conversions == 0)
    {
        error = "-o: " + Quoted(name) + ": a name with % needs one %d";
        return false;
    }
    return true;
}

std::string FormatNumberedName(const NumberedName& pattern, std::uint32_t number)
{
    std::string digits = std::to_string(number);
    const std::size_t width = static_cast<std::size_t>(pattern.width);
    if (digits.size() < width)
    {
        const std::size_t fill = width - digits.size();
        if (pattern.leftAlign)
            digits.append(fill, ' ');
        else
            digits.insert(0, fill, pattern.zeroPad ? '0' : ' ');
    }
    return pattern.prefix + digits + pattern.suffix;
}

bool ParseRecordOptions(const std::vector<std::string>& args, RecordOptions& options,
                        std::string& error)
{
    options = RecordOptions{};
    std::set<std::string> seen;
    std::optional<std::uint64_t> frames;
    std::optional<std::uint64_t> secondsThousandths;
    std::optional<std::uint64_t> scale;
    std::optional<std::uint64_t> pngFrame;
    std::string clockOption;
    std::vector<PendingKey> pendingKeys;

    for (std::size_t i = 0; i < args.size(); ++i)
    {
        std::string option = args[i];
        std::optional<std::string> inlineValue;
        const std::size_t equals = option.find('=');
        if (option.rfind("--", 0) == 0 && equals != std::string::npos)
        {
            inlineValue = option.substr(equals + 1);
            option.resize(equals);
        }
        if (option == "--help" || option == "--version")
        {
            if (inlineValue)
            {
                error = option + " takes no value";
                return false;
            }
            (option == "--help" ? options.help : options.version) = true;
            return true;
        }
        if (option == "--trace")
        {
            if (inlineValue)
            {
                error = "--trace takes no value";
                return false;
            }
            if (options.trace)
            {
                error = "--trace given twice";
                return false;
            }
            options.trace = true;
            continue;
        }
        if (VALUED.count(option) == 0)
        {
            error = option.rfind('-', 0) == 0 ? "unknown option " + Quoted(args[i])
                                              : "unexpected argument " + Quoted(args[i]);
            return false;
        }
        if (REPEATABLE.count(option) == 0 && !seen.insert(option).second)
        {
            error = option + " given twice";
            return false;
        }
        std::string value;
        if (inlineValue)
            value = *inlineValue;
        else if (i + 1 < args.size())
            value = args[++i];
        else
        {
            error = option + " needs a value";
            return false;
        }

        std::uint64_t number = 0;
        if (option == "--seed")
        {
            if (!ParseWhole(option, value, MAX_U32, number, error))
                return false;
            options.seed = static_cast<std::uint32_t>(number);
            options.seedGiven = true;
        }
        else if (option == "--frames")
        {
            if (!ParseWhole(option, value, MAX_U32, number, error))
                return false;
            if (number == 0)
            {
                error = "--frames must be at least 1";
                return false;
            }
            frames = number;
        }
        else if (option == "--seconds")
        {
            if (!ParseThousandths(option, value, MAX_U32 * 1000, number, error))
                return false;
            if (number == 0)
            {
                error = "--seconds must be more than 0";
                return false;
            }
            secondsThousandths = number;
        }
        else if (option == "--fps" || option == "--frame-ms" || option == "--deltas")
        {
            if (!clockOption.empty())
            {
                error = option + " cannot be used with " + clockOption;
                return false;
            }
            clockOption = option;
            if (option == "--fps")
            {
                if (!ParseThousandths(option, value, 1000000ull * 1000, number, error))
                    return false;
                if (number == 0)
                {
                    error = "--fps must be more than 0";
                    return false;
                }
                options.clock = FrameRateSchedule(number);
            }
            else if (option == "--frame-ms")
            {
                if (!ParseWhole(option, value, MAX_U32, number, error))
                    return false;
                options.clock = FixedStepSchedule(static_cast<std::uint32_t>(number));
            }
            else
            {
                std::vector<std::uint32_t> steps;
                std::size_t start = 0;
                while (true)
                {
                    const std::size_t comma = value.find(',', start);
                    const std::string item = value.substr(start, comma - start);
                    if (item.empty())
                    {
                        error = "--deltas: empty value in " + Quoted(value);
                        return false;
                    }
                    if (!ParseWhole(option, item, MAX_U32, number, error))
                        return false;
                    steps.push_back(static_cast<std::uint32_t>(number));
                    if (comma == std::string::npos)
                        break;
                    start = comma + 1;
                }
                options.clock = StepListSchedule(steps);
            }
        }
        else if (option == "--clock-start")
        {
            if (!ParseWhole(option, value, MAX_U32, number, error))
                return false;
            options.clockStart = static_cast<std::uint32_t>(number);
        }
        else if (option == "--key" || option == "--at")
        {
            const std::size_t colon = value.find(':');
            if (colon == std::string::npos)
            {
                error = option + ": expected " + (option == "--key" ? "PASS" : "SECONDS") +
                        ":KEY, got " + Quoted(value);
                return false;
            }
            PendingKey key{option == "--at", 0, 0};
            const std::string when = value.substr(0, colon);
            if (key.bySeconds ? !ParseThousandths(option, when, MAX_U32 * 1000, key.when, error)
                              : !ParseWhole(option, when, MAX_U32, key.when, error))
                return false;
            if (!ParseKeyName(option, std::string_view(value).substr(colon + 1), key.virtualKey,
                              error))
                return false;
            pendingKeys.push_back(key);
        }
        else if (option == "--fail-lock")
        {
            if (!ParseWhole(option, value, MAX_U32, number, error))
                return false;
            options.failLockFromPass = static_cast<std::int64_t>(number);
        }
        else if (option == "--raw")
        {
            if (value.empty())
            {
                error = "--raw: empty file name";
                return false;
            }
            options.rawPath = value;
        }
        else if (option == "-o")
        {
            if (value.empty())
            {
                error = "-o: empty file name";
                return false;
            }
            options.outPath = value;
            if (value == "-")
                options.outKind = OutputKind::Y4M;
            else if (value.find('%') != std::string::npos)
            {
                if (!ParseNumberedName(value, options.outPattern, error))
                    return false;
                if (!EndsWithNoCase(options.outPattern.suffix, ".png"))
                {
                    error = "-o: a numbered name must end in .png (" + Quoted(value) + ")";
                    return false;
                }
                options.outKind = OutputKind::PNG_NUMBERED;
            }
            else if (EndsWithNoCase(value, ".png"))
                options.outKind = OutputKind::PNG_ONE;
            else if (EndsWithNoCase(value, ".gif"))
                options.outKind = OutputKind::GIF;
            else if (EndsWithNoCase(value, ".y4m"))
                options.outKind = OutputKind::Y4M;
            else
            {
                error = "-o: cannot tell the format of " + Quoted(value) +
                        " (name it .png, .gif or .y4m, f%05d.png, or - for Y4M on stdout)";
                return false;
            }
        }
        else if (option == "--scale")
        {
            if (!ParseWhole(option, value, MAX_U32, number, error))
                return false;
            if (number < 1 || number > 16)
            {
                error = "--scale must be 1 to 16, not " + value;
                return false;
            }
            scale = number;
        }
        else if (option == "--frame")
        {
            if (!ParseWhole(option, value, MAX_U32, number, error))
                return false;
            pngFrame = number;
        }
    }

    // Checks between options, then the run they describe.
    if (frames && secondsThousandths)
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
    if (scale && options.outKind == OutputKind::NONE)
    {
        error = "--scale applies to -o outputs only (--raw is never scaled)";
        return false;
    }
    options.scale = scale ? static_cast<std::uint32_t>(*scale) : 1;

    if (frames)
        options.passes = static_cast<std::uint32_t>(*frames);
    if (secondsThousandths)
    {
        // Passes whose reading lies less than S seconds after the start: S * F frames at F a
        // second.
        const std::optional<std::uint64_t> end =
            FirstPassAtLeast(options.clock, *secondsThousandths);
        if (!end)
        {
            error = "--seconds: the clock takes more than 4294967295 passes to get there";
            return false;
        }
        options.passes = static_cast<std::uint32_t>(*end);
    }

    if (pngFrame)
    {
        if (options.outKind != OutputKind::PNG_ONE)
        {
            error = "--frame applies to -o with a single .png only";
            return false;
        }
        if (*pngFrame >= options.passes)
        {
            error = "--frame " + std::to_string(*pngFrame) + " is out of range: the run has " +
                    std::to_string(options.passes) + " frames, 0 to " +
                    std::to_string(options.passes - 1);
            return false;
        }
        options.pngFrame = static_cast<std::uint32_t>(*pngFrame);
    }

    for (const PendingKey& key : pendingKeys)
    {
        std::optional<std::uint64_t> pass = key.when;
        if (key.bySeconds)
            pass = FirstPassAtLeast(options.clock, key.when);
        if (pass && *pass < options.passes)
            options.keys.push_back({static_cast<std::uint32_t>(*pass), key.virtualKey});
    }
    return true;
}

const char* RecordUsageLine()
{
    return "usage: tvstatic-record [options]  (tvstatic-record --help lists them)";
}

const char* RecordHelpText()
{
    return R"(usage: tvstatic-record [options]

Runs tvstatic headless, with a fixed seed, a virtual clock and scripted keys, and writes the
frames it shows to files. Pass k of the main loop renders frame k, shows it, then handles at
most one key; a key posted at pass K therefore changes frame K+1 on.

Run:
  --seed N            the calendar value the program seeds from, 0 to 4294967295; default the
                      current time, printed to stderr as "seed N" so the run can be repeated
  --frames N          passes of the main loop to run (default 300); the run ends earlier if
                      the program quits
  --seconds S         instead of --frames: the passes whose clock reading lies less than S
                      seconds after the start (S * F frames at --fps F); up to 3 decimals
  --fail-lock K       from pass K on, every lock of the work surface fails (the program shows
                      its error box, logged to stderr, and quits with code 2)

Clock (one of these; the first frame reads the start value twice, so its delta is 0):
  --fps F             the reading at pass k is the start plus floor(k * 1000 / F) ms
                      (default 60; up to 3 decimals, e.g. 29.97)
  --frame-ms D        every frame after the first comes D ms after the one before
  --deltas d1,d2,...  frames 1, 2, ... come d1, d2, ... ms after the one before; the last
                      value repeats
  --clock-start T     the first reading of the millisecond clock, 0 to 4294967295 (default 0);
                      the clock wraps at 2^32 like the real one

Keys (repeatable; keys of one pass are posted in command-line order):
  --key K:NAME        a key-down posted at the start of pass K, before its frame is rendered,
                      so it takes effect from frame K+1; NAME is F1..F5, ESC, or a virtual-key
                      code 0 to 255 in decimal or 0x hex
  --at S:NAME         the same, at the first pass whose clock reading is at least S seconds
                      after the start
  Keys that would fall after the last pass are never posted.

Outputs:
  --raw FILE          every shown frame in order: 320 x 240 little-endian 16-bit 5-6-5 words,
                      row-major, 153600 bytes a frame, never scaled; - for standard output
  -o FILE             chosen by the name:
                        NAME.png      one frame (--frame K, default the last one shown)
                        NAME%05d.png  one PNG per frame, numbered by pass (one %d, with
                                      optional 0 or - flag and width; %% for a percent sign)
                        NAME.gif      an animated GIF timed by the virtual clock, looping
                                      forever; frames less than 2/100 s apart are merged
                        NAME.y4m      YUV4MPEG2 video, 4:4:4, BT.601 limited range, at the
                                      --fps rate (1000/D for --frame-ms D; for --deltas the
                                      rate of the first value; 60 where that is 0)
                        -             Y4M on standard output, for a video encoder
  --scale N           nearest-neighbour upscaling of -o outputs, 1 to 16 (default 1)
  --frame K           which frame a single .png holds
  --trace             one JSON line per shown pass on standard output: pass, delta (the
                      frame's clock delta), modeFlags, band, receptionLevel,
                      receptionStepInterval, sweepPos (array of 3), bandLabelVisible,
                      statsOffset, blackBodyCount, whiteBodyCount, as after that pass's frame
  --help, --version

Files are written under a temporary name in the same folder and renamed when complete, so an
interrupted or failed run leaves no partial file (a numbered PNG is renamed frame by frame).
A progress line appears on stderr when it is a terminal.

Exit status: the program's own exit code when it quit (0 after ESC, 2 after a failed lock);
0 when the passes ran out; 64 for a bad command line; 74 when an output cannot be written;
128 + the signal's number after SIGINT or SIGTERM.

Examples:
  tvstatic-record --seconds 10 --scale 4 -o - |
      ffmpeg -i - -c:v libx264 -pix_fmt yuv420p static.mp4      a 10 s clip at 1280 x 960
  tvstatic-record --seconds 4 --fps 25 --at 1:F3 -o static.gif  auto search as a GIF
  tvstatic-record --key 0:F1 --frames 3 --scale 2 -o help.png   the help screen
)";
}
