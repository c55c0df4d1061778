// MT19937, with the plain multiplicative seeding x[i] = 69069 * x[i-1], one number at a time and
// in bulk.
#include "noise/random.h"

#include "noise/vector_paths.h"

#include <algorithm>

std::array<std::uint32_t, RANDOM_STATE_WORDS> g_randomState{};
int g_randomIndex = RANDOM_UNSEEDED;

namespace
{

constexpr std::uint32_t MATRIX_TERMS[2] = {0u, RANDOM_MATRIX_TERM};

std::uint32_t Twist(std::uint32_t word, std::uint32_t next, std::uint32_t partner)
{
    const std::uint32_t y = (word & RANDOM_UPPER_MASK) | (next & RANDOM_LOWER_MASK);
    return partner ^ (y >> 1) ^ MATRIX_TERMS[y & 1u];
}

// The recurrence over the whole state in its three stretches: the words whose partner lies
// ahead, the words whose partner is one of the new words at the start, and the last word, whose
// successor is the new word 0. With Avx2 each of the first two is done eight words at a time
// as far as whole eights go.
template <bool Avx2> void Regenerate()
{
    auto& mt = g_randomState;
    constexpr int N = RANDOM_STATE_WORDS;
    constexpr int M = RANDOM_PARTNER_DISTANCE;
    int i = 0;
    if constexpr (Avx2 && BUILD_HAS_AVX2)
        i = TwistRandomWordsAvx2(mt.data(), 0, N - M, M);
    for (; i < N - M; ++i)
        mt[static_cast<std::size_t>(i)] =
            Twist(mt[static_cast<std::size_t>(i)], mt[static_cast<std::size_t>(i + 1)],
                  mt[static_cast<std::size_t>(i + M)]);
    if constexpr (Avx2 && BUILD_HAS_AVX2)
        i = TwistRandomWordsAvx2(mt.data(), i, N - 1, M - N);
    for (; i < N - 1; ++i)
        mt[static_cast<std::size_t>(i)] =
            Twist(mt[static_cast<std::size_t>(i)], mt[static_cast<std::size_t>(i + 1)],
                  mt[static_cast<std::size_t>(i + M - N)]);
    mt[N - 1] = Twist(mt[N - 1], mt[0], mt[M - 1]);
    g_randomIndex = 0;
}

// Makes a used-up or never-seeded state ready to draw from.
template <bool Avx2> void Refill()
{
    if (g_randomIndex == RANDOM_UNSEEDED)
        SeedRandom(RANDOM_DEFAULT_SEED);
    Regenerate<Avx2>();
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
    Regenerate<false>();
}

std::uint32_t NextRandom()
{
    if (g_randomIndex >= RANDOM_STATE_WORDS)
        Refill<false>();
    return TemperRandom(g_randomState[static_cast<std::size_t>(g_randomIndex++)]);
}

void DrawRandomNumbers(std::uint32_t* out, std::size_t count)
{
    const bool avx2 = PathHasAvx2(ActiveVectorPath());
    while (count > 0)
    {
        if (g_randomIndex >= RANDOM_STATE_WORDS)
        {
            if (avx2)
                Refill<true>();
            else
                Refill<false>();
        }
        const auto ready = static_cast<std::size_t>(RANDOM_STATE_WORDS - g_randomIndex);
        const std::size_t take = std::min(count, ready);
        const std::uint32_t* state = g_randomState.data() + g_randomIndex;
        std::size_t done = 0;
        if constexpr (BUILD_HAS_AVX2)
            if (avx2)
                done = TemperRandomWordsAvx2(state, out, take);
        for (; done < take; ++done)
            out[done] = TemperRandom(state[done]);
        g_randomIndex += static_cast<int>(take);
        out += take;
        count -= take;
    }
}
