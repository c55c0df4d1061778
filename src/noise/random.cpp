// MT19937, with the plain multiplicative seeding x[i] = 69069 * x[i-1].
#include "noise/random.h"

std::array<std::uint32_t, RANDOM_STATE_WORDS> g_randomState{};
int g_randomIndex = RANDOM_UNSEEDED;

namespace
{

constexpr int MIDDLE = 397;
constexpr std::uint32_t UPPER_MASK = 0x80000000u;
constexpr std::uint32_t LOWER_MASK = 0x7FFFFFFFu;
constexpr std::uint32_t MATRIX_TERM[2] = {0u, 0x9908B0DFu};

std::uint32_t Twist(std::uint32_t word, std::uint32_t next, std::uint32_t partner)
{
    const std::uint32_t y = (word & UPPER_MASK) | (next & LOWER_MASK);
    return partner ^ (y >> 1) ^ MATRIX_TERM[y & 1u];
}

} // namespace

void SeedRandom(std::uint32_t seed)
{
    g_randomState[0] = seed;
    for (int i = 1; i < RANDOM_STATE_WORDS; ++i)
        g_randomState[static_cast<std::size_t>(i)] =
            69069u * g_randomState[static_cast<std::size_t>(i - 1)];
    g_randomIndex = RANDOM_STATE_WORDS;
}

void RegenerateRandomState()
{
    auto& mt = g_randomState;
    constexpr int N = RANDOM_STATE_WORDS;
    for (int i = 0; i < N - MIDDLE; ++i)
        mt[static_cast<std::size_t>(i)] =
            Twist(mt[static_cast<std::size_t>(i)], mt[static_cast<std::size_t>(i + 1)],
                  mt[static_cast<std::size_t>(i + MIDDLE)]);
    for (int i = N - MIDDLE; i < N - 1; ++i)
        mt[static_cast<std::size_t>(i)] =
            Twist(mt[static_cast<std::size_t>(i)], mt[static_cast<std::size_t>(i + 1)],
                  mt[static_cast<std::size_t>(i + MIDDLE - N)]);
    mt[N - 1] = Twist(mt[N - 1], mt[0], mt[MIDDLE - 1]);
    g_randomIndex = 0;
}

std::uint32_t NextRandom()
{
    if (g_randomIndex >= RANDOM_STATE_WORDS)
    {
        if (g_randomIndex == RANDOM_UNSEEDED)
            SeedRandom(RANDOM_DEFAULT_SEED);
        RegenerateRandomState();
    }
    return TemperRandom(g_randomState[static_cast<std::size_t>(g_randomIndex++)]);
}
