// Filling the noise tables at start-up.
#include "noise/noise_tables.h"

#include "noise/fast_fill.h"
#include "noise/random.h"

std::array<NoiseTable, NOISE_TABLE_COUNT> g_noiseTables{};

namespace
{

// One draw: a grey g x 0x0841 with g from 0 to 31.
Pixel565 UniformGreyWord()
{
    return static_cast<Pixel565>((NextRandom() & 31u) * GREY_STEP);
}

// Two draws: v = 0, 32 or 64 (chances 1/4, 1/2, 1/4), as v x 0x0841 cut to 16 bits, which gives
// 0x0000, 0x0820 or 0x1040: nearly black, and nothing at all after the smoothing.
Pixel565 DarkWord()
{
    const std::uint32_t first = NextRandom() & 0x40u;
    const std::uint32_t second = NextRandom() & 0x40u;
    const std::uint32_t v = (first + second) >> 1;
    return static_cast<Pixel565>((v * GREY_STEP) & 0xFFFFu);
}

void FillWithDarkTail(NoiseTable& table, int uniformWords)
{
    const int tail = NOISE_TABLE_WORDS - uniformWords;
    // Every step writes its uniform word, then a dark word `tail` words further on. Where a
    // later step's uniform write lands on an earlier dark word it overwrites it, but the draws
    // were made: each step always takes three numbers.
    for (int j = 0; j < uniformWords; ++j)
    {
        table[static_cast<std::size_t>(j)] = UniformGreyWord();
        table[static_cast<std::size_t>(j + tail)] = DarkWord();
    }
}

void FillUniform(NoiseTable& table)
{
    for (auto& word : table)
        word = UniformGreyWord();
}

} // namespace

void BuildNoiseTablesReference()
{
    for (int level = 0; level < NOISE_TABLE_COUNT - 1; ++level)
        FillWithDarkTail(g_noiseTables[static_cast<std::size_t>(level)],
                         NOISE_UNIFORM_WORDS[level]);
    FillUniform(g_noiseTables[NOISE_TABLE_COUNT - 1]);
}

void BuildNoiseTables()
{
    BuildNoiseTablesFast();
}
