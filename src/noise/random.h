// The one pseudo-random generator behind every random choice: MT19937 with the multiplicative
// seeding of its 1998 reference code (not the seeding of std::mt19937), and that code's
// default seed 4357 for a generator that was never seeded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int RANDOM_STATE_WORDS = 624;
// g_randomIndex of a generator that was never seeded.
constexpr int RANDOM_UNSEEDED = 625;
constexpr std::uint32_t RANDOM_DEFAULT_SEED = 4357;

// The recurrence: word i becomes word i + 397 (its partner, modulo 624) xor the twist of the
// top bit of word i and the low 31 bits of word i + 1.
constexpr int RANDOM_PARTNER_DISTANCE = 397;
constexpr std::uint32_t RANDOM_UPPER_MASK = 0x80000000u;
constexpr std::uint32_t RANDOM_LOWER_MASK = 0x7FFFFFFFu;
constexpr std::uint32_t RANDOM_MATRIX_TERM = 0x9908B0DFu;

// The output transformation: y ^= y >> 11, y ^= (y << 7) & 0x9D2C5680, y ^= (y << 15) &
// 0xEFC60000, y ^= y >> 18.
constexpr int RANDOM_TEMPER_SHIFT_1 = 11;
constexpr int RANDOM_TEMPER_SHIFT_2 = 7;
constexpr std::uint32_t RANDOM_TEMPER_MASK_2 = 0x9D2C5680u;
constexpr int RANDOM_TEMPER_SHIFT_3 = 15;
constexpr std::uint32_t RANDOM_TEMPER_MASK_3 = 0xEFC60000u;
constexpr int RANDOM_TEMPER_SHIFT_4 = 18;

extern std::array<std::uint32_t, RANDOM_STATE_WORDS> g_randomState;
// The next word to temper and return: 0..623 a word is ready, 624 the state is used up,
// 625 never seeded.
extern int g_randomIndex;

// Called once by WinMain with the calendar time before anything draws. Word 0 is the seed and
// every next word 69069 times the one before; the next draw regenerates the whole state.
void SeedRandom(std::uint32_t seed);

// The next 32-bit number. Regenerates the state every 624 draws, and seeds with 4357 first if
// nothing ever seeded it.
std::uint32_t NextRandom();

// Regenerates all 624 words by the MT19937 recurrence, one word at a time, and sets the index
// to 0.
void RegenerateRandomState();

// Called by the table fill. Writes the next `count` numbers NextRandom would return to `out` and
// leaves the generator in the state those `count` calls would leave it in, whatever its index
// was, never seeded included. On AVX2 the state is regenerated and tempered eight words at a
// time; on every other path one word at a time.
void DrawRandomNumbers(std::uint32_t* out, std::size_t count);

// The MT19937 output transformation of one state word.
constexpr std::uint32_t TemperRandom(std::uint32_t y)
{
    y ^= y >> RANDOM_TEMPER_SHIFT_1;
    y ^= (y << RANDOM_TEMPER_SHIFT_2) & RANDOM_TEMPER_MASK_2;
    y ^= (y << RANDOM_TEMPER_SHIFT_3) & RANDOM_TEMPER_MASK_3;
    y ^= y >> RANDOM_TEMPER_SHIFT_4;
    return y;
}

// In random_avx2.cpp, for DrawRandomNumbers on AVX2; call them only when
// VectorPathSupported(VectorPath::AVX2).
// Twists the words of `state` from `first` on, eight at a time while a whole eight fit before
// `end`, each with the partner `partnerOffset` words away, and returns the first word not done.
// Exact wherever each word's successor is still old and its partner is either still old or
// already new, as in each of the regeneration's first two stretches.
int TwistRandomWordsAvx2(std::uint32_t* state, int first, int end, int partnerOffset);
// Tempers the whole eights of the first `count` words of `state` into `out` and returns how many
// it did.
std::size_t TemperRandomWordsAvx2(const std::uint32_t* state, std::uint32_t* out,
                                  std::size_t count);
