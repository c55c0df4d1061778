// The trace line, written field by field from the records' own list of their fields.
#include "trace_line.h"

#include "tuner/state_fields.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace
{

// How the trace names a field: under another name, or not at all (nullptr). A field that is
// not listed here is written under its own name, so a field added to a record shows up in the
// trace once its build has been mended.
struct TraceName
{
    std::string_view field;
    const char* shown;
};

constexpr TraceName CLOCK_NAMES[] = {
    {"lastFrameTime", nullptr},
    {"frameDelta", "delta"},
    {"clockStarted", nullptr},
};

// What the timers carry over from frame to frame, not what the frame shows.
constexpr TraceName TUNER_NAMES[] = {
    {"receptionStepAcc", nullptr},
    {"blinkAcc", nullptr},
    {"statsAcc", nullptr},
    {"statsOffsetDrawn", nullptr},
};

template <std::size_t N> const char* ShownName(const TraceName (&names)[N], const char* field)
{
    for (const TraceName& name : names)
        if (name.field == field)
            return name.shown;
    return field;
}

template <typename T> void AppendNumber(T value, std::string& line)
{
    std::array<char, 16> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    (void)error; // sixteen characters hold every 32-bit value
    line.append(digits.data(), end);
}

// A byte or a bool in these records is a flag: true or false.
template <typename T> void AppendValue(const T& value, std::string& line)
{
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::uint8_t>)
        line += value != 0 ? "true" : "false";
    else
        AppendNumber(value, line);
}

template <typename T, std::size_t N>
void AppendValue(const std::array<T, N>& values, std::string& line)
{
    line += '[';
    for (std::size_t i = 0; i < N; ++i)
    {
        if (i != 0)
            line += ',';
        AppendValue(values[i], line);
    }
    line += ']';
}

void AppendField(const char* name, std::string& line)
{
    line += ",\"";
    line += name;
    line += "\":";
}

template <typename Record, std::size_t N>
void AppendRecord(const Record& record, const TraceName (&names)[N], std::string& line)
{
    VisitFields(record, [&](const char* field, const auto& value) {
        const char* shown = ShownName(names, field);
        if (shown == nullptr)
            return;
        AppendField(shown, line);
        AppendValue(value, line);
    });
}

} // namespace

void FormatTraceLine(std::uint32_t pass, const FrameClock& clock, const TunerState& tuner,
                     std::string& line)
{
    line = "{\"pass\":";
    AppendNumber(pass, line);
    AppendRecord(clock, CLOCK_NAMES, line);
    AppendRecord(tuner, TUNER_NAMES, line);
    line += "}\n";
}
