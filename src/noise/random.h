// The one pseudo-random generator behind every random choice: MT19937 with the multiplicative
// seeding of its 1998 reference code (not the seeding of std::mt19937), and that code's
// default seed 4357 for a generator that was never seeded.
#pragma once

#include <array>
#include <cstdint>

constexpr int RANDOM_STATE_WORDS = 624;
// g_randomIndex of a generator that was never seeded.
constexpr int RANDOM_UNSEEDED = 625;
constexpr std::uint32_t RANDOM_DEFAULT_SEED = 4357;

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

// Regenerates all 624 words by the MT19937 recurrence and sets the index to 0.
void RegenerateRandomState();

// The MT19937 output transformation of one state word.
constexpr std::uint32_t TemperRandom(std::uint32_t y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}
