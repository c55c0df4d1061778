// Filling the noise tables at start-up, the reference one draw at a time and the bulk fill from
// numbers drawn hundreds at a time into a static buffer, and making their levels.
#include "noise/noise_tables.h"

#include "noise/random.h"
#include "noise/vector_paths.h"

#include <algorithm>
#include <cstddef>

namespace
{

std::array<NoiseTable, NOISE_TABLE_COUNT> s_words{};

// The levels of each table, with whether every word of it has its level: written only by
// MakeLevels, from s_words.
std::array<LevelTable, NOISE_TABLE_COUNT> s_levels{};
std::array<bool, NOISE_TABLE_COUNT> s_wordsHaveLevels = {true, true, true, true};

// The levels of table `level`. Every word the fill makes, a grey or a dark word, has its level;
// words from elsewhere are checked (an extra pass over the table: a fifth of the bulk fill).
void MakeLevels(std::size_t level, bool checkWords)
{
    const NoiseTable& words = s_words[level];
    LevelTable& levels = s_levels[level];
    for (std::size_t i = 0; i < words.size(); ++i)
        levels[i] = LevelOfWord(words[i]);
    bool haveLevels = true;
    if (checkWords)
        for (const Pixel565 word : words)
            haveLevels = haveLevels && WordHasLevel(word);
    s_wordsHaveLevels[level] = haveLevels;
}

// After a fill.
void MakeAllLevels()
{
    for (std::size_t level = 0; level < NOISE_TABLE_COUNT; ++level)
        MakeLevels(level, false);
}

// A grey g x 0x0841 with g from 0 to 31.
Pixel565 GreyWord(std::uint32_t number)
{
    return static_cast<Pixel565>((number & NOISE_GREY_DRAW_MASK) * GREY_STEP);
}

// v = 0, 32 or 64 (chances 1/4, 1/2, 1/4), as v x 0x0841 cut to 16 bits, which gives 0x0000,
// 0x0820 or 0x1040: nearly black, and nothing at all after the smoothing.
Pixel565 DarkWord(std::uint32_t first, std::uint32_t second)
{
    const std::uint32_t v = ((first & NOISE_DARK_DRAW_MASK) + (second & NOISE_DARK_DRAW_MASK)) >> 1;
    return static_cast<Pixel565>((v * GREY_STEP) & 0xFFFFu);
}

Pixel565 DrawGreyWord()
{
    return GreyWord(NextRandom());
}

Pixel565 DrawDarkWord()
{
    const std::uint32_t first = NextRandom();
    const std::uint32_t second = NextRandom();
    return DarkWord(first, second);
}

void FillWithDarkTail(NoiseTable& table, int uniformWords)
{
    const int tail = NOISE_TABLE_WORDS - uniformWords;
    // Every step writes its uniform word, then a dark word `tail` words further on. Where a
    // later step's uniform write lands on an earlier dark word it overwrites it, but the draws
    // were made: each step always takes three numbers.
    for (int j = 0; j < uniformWords; ++j)
    {
        table[static_cast<std::size_t>(j)] = DrawGreyWord();
        table[static_cast<std::size_t>(j + tail)] = DrawDarkWord();
    }
}

void FillUniform(NoiseTable& table)
{
    for (auto& word : table)
        word = DrawGreyWord();
}

// Steps made from one buffer of numbers: three numbers a step, 12 KiB, well inside L1.
constexpr int BATCH_STEPS = 1024;
alignas(32) std::uint32_t s_numbers[3 * BATCH_STEPS];

// Grey words from numbers 0, 3, 6, ... of `numbers`, and, when `dark` is given, dark words from
// numbers 1 and 2, 4 and 5, ...: `steps` steps of the fill with a dark tail.
void MakeStepWords([[maybe_unused]] bool avx2, const std::uint32_t* numbers, int steps,
                   Pixel565* grey, Pixel565* dark)
{
    int i = 0;
    if constexpr (BUILD_HAS_AVX2)
        if (avx2)
            i = MakeStepWordsAvx2(numbers, steps, grey, dark);
    for (; i < steps; ++i)
    {
        const std::uint32_t* step = numbers + 3 * i;
        grey[i] = GreyWord(step[0]);
        if (dark != nullptr)
            dark[i] = DarkWord(step[1], step[2]);
    }
}

void MakeGreyWords([[maybe_unused]] bool avx2, const std::uint32_t* numbers, int count,
                   Pixel565* grey)
{
    int i = 0;
    if constexpr (BUILD_HAS_AVX2)
        if (avx2)
            i = MakeGreyWordsAvx2(numbers, count, grey);
    for (; i < count; ++i)
        grey[i] = GreyWord(numbers[i]);
}

// Step j writes a grey word at j and a dark word at j + tail. The dark word survives only when
// no later step's grey word lands on it, that is from step uniformWords - tail on; before that
// only the grey words are made, but all three numbers of every step are still drawn.
void FillWithDarkTailInBulk(bool avx2, NoiseTable& table, int uniformWords)
{
    const int tail = NOISE_TABLE_WORDS - uniformWords;
    const int firstSurvivingDark = std::max(0, uniformWords - tail);
    int step = 0;
    while (step < uniformWords)
    {
        const bool darkSurvives = step >= firstSurvivingDark;
        const int stop = darkSurvives ? uniformWords : firstSurvivingDark;
        const int steps = std::min(BATCH_STEPS, stop - step);
        DrawRandomNumbers(s_numbers, static_cast<std::size_t>(3 * steps));
        Pixel565* words = table.data();
        MakeStepWords(avx2, s_numbers, steps, words + step,
                      darkSurvives ? words + step + tail : nullptr);
        step += steps;
    }
}

void FillUniformInBulk(bool avx2, NoiseTable& table)
{
    constexpr int BATCH_WORDS = 3 * BATCH_STEPS;
    for (int word = 0; word < NOISE_TABLE_WORDS; word += BATCH_WORDS)
    {
        const int count = std::min(BATCH_WORDS, NOISE_TABLE_WORDS - word);
        DrawRandomNumbers(s_numbers, static_cast<std::size_t>(count));
        MakeGreyWords(avx2, s_numbers, count, table.data() + word);
    }
}

} // namespace

const std::array<NoiseTable, NOISE_TABLE_COUNT>& g_noiseTables = s_words;

const LevelTable* NoiseTableLevels(int level)
{
    const auto index = static_cast<std::size_t>(level);
    return s_wordsHaveLevels[index] ? &s_levels[index] : nullptr;
}

void SetNoiseTable(int level, const NoiseTable& words)
{
    const auto index = static_cast<std::size_t>(level);
    s_words[index] = words;
    MakeLevels(index, true);
}

void BuildNoiseTablesReference()
{
    for (int level = 0; level < NOISE_TABLE_COUNT - 1; ++level)
        FillWithDarkTail(s_words[static_cast<std::size_t>(level)], NOISE_UNIFORM_WORDS[level]);
    FillUniform(s_words[NOISE_TABLE_COUNT - 1]);
    MakeAllLevels();
}

void BuildNoiseTables()
{
    const VectorPath path = ActiveVectorPath();
    if (path == VectorPath::PLAIN)
    {
        BuildNoiseTablesReference();
        return;
    }
    const bool avx2 = PathHasAvx2(path);
    for (int level = 0; level < NOISE_TABLE_COUNT - 1; ++level)
        FillWithDarkTailInBulk(avx2, s_words[static_cast<std::size_t>(level)],
                               NOISE_UNIFORM_WORDS[level]);
    FillUniformInBulk(avx2, s_words[NOISE_TABLE_COUNT - 1]);
    MakeAllLevels();
}
