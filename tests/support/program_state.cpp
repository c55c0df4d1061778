// Taking, comparing and printing the generator's, the tuner's and the clock's state.
#include "support/program_state.h"

#include "tuner/state_fields.h"

#include <cstddef>
#include <ios>

// Copies both globals by value, so draws made later leave the snapshot alone. The words and the
// index are taken and put back together, because either one without the other would not reproduce
// the draws that follow.
GeneratorSnapshot GeneratorSnapshot::Now()
{
    GeneratorSnapshot snapshot;
    snapshot.words = g_randomState;
    snapshot.index = g_randomIndex;
    return snapshot;
}

void GeneratorSnapshot::Restore() const
{
    g_randomState = words;
    g_randomIndex = index;
}

void PrintTo(const GeneratorSnapshot& snapshot, std::ostream* out)
{
    // The hash covers all the words because only three are printed. Each step xors in a word and
    // multiplies by an odd number modulo 2^64, which loses nothing, so two states that differ in a
    // single word get different hashes.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint32_t word : snapshot.words)
    {
        hash ^= word;
        hash *= 1099511628211ull;
    }
    *out << "{index " << snapshot.index << std::hex << ", words 0x" << snapshot.words[0] << " 0x"
         << snapshot.words[1] << " 0x" << snapshot.words[2] << " ..., hash 0x" << hash << std::dec
         << "}";
}

namespace
{

// One field's value as the printers show it: a byte as a number, an array in braces.
void PrintField(std::uint8_t value, std::ostream* out)
{
    *out << int{value};
}

template <typename T, std::size_t N>
void PrintField(const std::array<T, N>& values, std::ostream* out)
{
    *out << '{';
    for (std::size_t i = 0; i < N; ++i)
        *out << (i == 0 ? "" : ", ") << values[i];
    *out << '}';
}

template <typename T> void PrintField(const T& value, std::ostream* out)
{
    *out << value;
}

// "{name value, name value, ...}" over every field VisitFields names.
template <typename Record> void PrintFields(const Record& record, std::ostream* out)
{
    const char* separator = "{";
    VisitFields(record, [&](const char* name, const auto& value) {
        *out << separator << name << ' ';
        PrintField(value, out);
        separator = ", ";
    });
    *out << '}';
}

} // namespace

void PrintTo(const TunerState& state, std::ostream* out)
{
    PrintFields(state, out);
}

void PrintTo(const FrameClock& clock, std::ostream* out)
{
    PrintFields(clock, out);
}
