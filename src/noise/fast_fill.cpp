// The fast table fill: the MT19937 state regenerated and tempered in bulk into a static buffer,
// then the grey and dark words made from the buffer, a step of three numbers at a time for the
// tables with a dark tail and one number a word for the last.
#include "noise/fast_fill.h"

#include "noise/noise_tables.h"
#include "noise/random.h"

#include <algorithm>

#if defined(__x86_64__) && !defined(_WIN32)
// gcc for 64-bit Windows does not align the stack for 32-byte spills, so no AVX2 code there.
#define TVSTATIC_HAVE_AVX2 1
#include <immintrin.h>
#endif

namespace
{

constexpr int STATE_WORDS = RANDOM_STATE_WORDS;
constexpr int MIDDLE = 397;
constexpr std::uint32_t UPPER_MASK = 0x80000000u;
constexpr std::uint32_t LOWER_MASK = 0x7FFFFFFFu;
constexpr std::uint32_t MATRIX_TERM = 0x9908B0DFu;

constexpr std::uint32_t GREY_DRAW_MASK = 31u;
constexpr std::uint32_t DARK_DRAW_MASK = 0x40u;

// Steps made from one buffer of numbers: three numbers a step, 12 KiB, well inside L1.
constexpr int BATCH_STEPS = 1024;
alignas(32) std::uint32_t s_numbers[3 * BATCH_STEPS];

bool s_pathChosen = false;
FillPath s_activePath = FillPath::PLAIN;

bool CpuHasAvx2()
{
#if defined(TVSTATIC_HAVE_AVX2)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

Pixel565 GreyWord(std::uint32_t number)
{
    return static_cast<Pixel565>((number & GREY_DRAW_MASK) * GREY_STEP);
}

Pixel565 DarkWord(std::uint32_t first, std::uint32_t second)
{
    const std::uint32_t v = ((first & DARK_DRAW_MASK) + (second & DARK_DRAW_MASK)) >> 1;
    return static_cast<Pixel565>((v * GREY_STEP) & 0xFFFFu);
}

[[maybe_unused]] std::uint32_t TwistWord(std::uint32_t word, std::uint32_t next,
                                         std::uint32_t partner)
{
    const std::uint32_t y = (word & UPPER_MASK) | (next & LOWER_MASK);
    return partner ^ (y >> 1) ^ ((y & 1u) != 0 ? MATRIX_TERM : 0u);
}

void TemperPlain(const std::uint32_t* state, std::uint32_t* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = TemperRandom(state[i]);
}

// Grey words from numbers 0, 3, 6, ... of `numbers`, and, when `dark` is given, dark words from
// numbers 1 and 2, 4 and 5, ...: `steps` steps of the fill with a dark tail.
void MakeStepWordsPlain(const std::uint32_t* numbers, int steps, Pixel565* grey, Pixel565* dark)
{
    for (int i = 0; i < steps; ++i)
    {
        const std::uint32_t* step = numbers + 3 * i;
        grey[i] = GreyWord(step[0]);
        if (dark != nullptr)
            dark[i] = DarkWord(step[1], step[2]);
    }
}

void MakeGreyWordsPlain(const std::uint32_t* numbers, int count, Pixel565* grey)
{
    for (int i = 0; i < count; ++i)
        grey[i] = GreyWord(numbers[i]);
}

#if defined(TVSTATIC_HAVE_AVX2)

__attribute__((target("avx2"))) inline __m256i Load8(const std::uint32_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void Store8(std::uint32_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

__attribute__((target("avx2"))) inline __m256i Twist8(__m256i word, __m256i next, __m256i partner)
{
    const __m256i y =
        _mm256_or_si256(_mm256_and_si256(word, _mm256_set1_epi32(static_cast<int>(UPPER_MASK))),
                        _mm256_and_si256(next, _mm256_set1_epi32(static_cast<int>(LOWER_MASK))));
    // All ones where y is odd.
    const __m256i odd = _mm256_srai_epi32(_mm256_slli_epi32(y, 31), 31);
    const __m256i term = _mm256_and_si256(odd, _mm256_set1_epi32(static_cast<int>(MATRIX_TERM)));
    return _mm256_xor_si256(partner, _mm256_xor_si256(_mm256_srli_epi32(y, 1), term));
}

// The recurrence eight words at a time. Within the first stretch every word read is still old;
// in the second the partners lie 227 words back, already new, and the successors are still old,
// so eight at a time give what one at a time gives.
__attribute__((target("avx2"))) void RegenerateAvx2(std::uint32_t* mt)
{
    int i = 0;
    for (; i + 8 <= STATE_WORDS - MIDDLE; i += 8)
        Store8(mt + i, Twist8(Load8(mt + i), Load8(mt + i + 1), Load8(mt + i + MIDDLE)));
    for (; i < STATE_WORDS - MIDDLE; ++i)
        mt[i] = TwistWord(mt[i], mt[i + 1], mt[i + MIDDLE]);
    for (; i + 8 <= STATE_WORDS - 1; i += 8)
        Store8(mt + i,
               Twist8(Load8(mt + i), Load8(mt + i + 1), Load8(mt + i + MIDDLE - STATE_WORDS)));
    for (; i < STATE_WORDS - 1; ++i)
        mt[i] = TwistWord(mt[i], mt[i + 1], mt[i + MIDDLE - STATE_WORDS]);
    mt[STATE_WORDS - 1] = TwistWord(mt[STATE_WORDS - 1], mt[0], mt[MIDDLE - 1]);
}

__attribute__((target("avx2"))) void TemperAvx2(const std::uint32_t* state, std::uint32_t* out,
                                                std::size_t count)
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        __m256i y = Load8(state + i);
        y = _mm256_xor_si256(y, _mm256_srli_epi32(y, 11));
        y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 7),
                                                 _mm256_set1_epi32(static_cast<int>(0x9D2C5680u))));
        y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 15),
                                                 _mm256_set1_epi32(static_cast<int>(0xEFC60000u))));
        y = _mm256_xor_si256(y, _mm256_srli_epi32(y, 18));
        Store8(out + i, y);
    }
    TemperPlain(state + i, out + i, count - i);
}

// Sixteen 32-bit values below 65536, as sixteen words in their order.
__attribute__((target("avx2"))) inline __m256i PackWords(__m256i low, __m256i high)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
}

__attribute__((target("avx2"))) inline void StoreWords(Pixel565* p, __m256i words)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), words);
}

// Numbers k, k + 3, ..., k + 21 of the 24 in v0, v1, v2, for k = 0, 1, 2: two blends gather
// them, in a shuffled order that one permutation puts right.
struct StepNumbers
{
    __m256i grey;
    __m256i firstDark;
    __m256i secondDark;
};

__attribute__((target("avx2"))) inline StepNumbers SplitSteps(const std::uint32_t* numbers)
{
    const __m256i v0 = Load8(numbers);
    const __m256i v1 = Load8(numbers + 8);
    const __m256i v2 = Load8(numbers + 16);
    StepNumbers split;
    split.grey =
        _mm256_permutevar8x32_epi32(_mm256_blend_epi32(_mm256_blend_epi32(v0, v1, 0x92), v2, 0x24),
                                    _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5));
    split.firstDark =
        _mm256_permutevar8x32_epi32(_mm256_blend_epi32(_mm256_blend_epi32(v0, v1, 0x24), v2, 0x49),
                                    _mm256_setr_epi32(1, 4, 7, 2, 5, 0, 3, 6));
    split.secondDark =
        _mm256_permutevar8x32_epi32(_mm256_blend_epi32(_mm256_blend_epi32(v0, v1, 0x49), v2, 0x92),
                                    _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7));
    return split;
}

__attribute__((target("avx2"))) inline __m256i DarkValues(const StepNumbers& split)
{
    const __m256i mask = _mm256_set1_epi32(static_cast<int>(DARK_DRAW_MASK));
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(split.firstDark, mask),
                                              _mm256_and_si256(split.secondDark, mask)),
                             1);
}

// v x 0x0841 in 16-bit lanes is the product cut to 16 bits, as the plain words are.
__attribute__((target("avx2"))) inline __m256i TimesGreyStep(__m256i words)
{
    return _mm256_mullo_epi16(words, _mm256_set1_epi16(static_cast<short>(GREY_STEP)));
}

__attribute__((target("avx2"))) void MakeStepWordsAvx2(const std::uint32_t* numbers, int steps,
                                                       Pixel565* grey, Pixel565* dark)
{
    const __m256i greyMask = _mm256_set1_epi32(static_cast<int>(GREY_DRAW_MASK));
    int i = 0;
    for (; i + 16 <= steps; i += 16)
    {
        const StepNumbers low = SplitSteps(numbers + 3 * i);
        const StepNumbers high = SplitSteps(numbers + 3 * i + 24);
        StoreWords(grey + i, TimesGreyStep(PackWords(_mm256_and_si256(low.grey, greyMask),
                                                     _mm256_and_si256(high.grey, greyMask))));
        if (dark != nullptr)
            StoreWords(dark + i, TimesGreyStep(PackWords(DarkValues(low), DarkValues(high))));
    }
    MakeStepWordsPlain(numbers + 3 * i, steps - i, grey + i, dark != nullptr ? dark + i : nullptr);
}

__attribute__((target("avx2"))) void MakeGreyWordsAvx2(const std::uint32_t* numbers, int count,
                                                       Pixel565* grey)
{
    const __m256i greyMask = _mm256_set1_epi32(static_cast<int>(GREY_DRAW_MASK));
    int i = 0;
    for (; i + 16 <= count; i += 16)
        StoreWords(grey + i,
                   TimesGreyStep(PackWords(_mm256_and_si256(Load8(numbers + i), greyMask),
                                           _mm256_and_si256(Load8(numbers + i + 8), greyMask))));
    MakeGreyWordsPlain(numbers + i, count - i, grey + i);
}

#endif // TVSTATIC_HAVE_AVX2

void DrawRandomNumbersOn([[maybe_unused]] FillPath path, std::uint32_t* out, std::size_t count)
{
    while (count > 0)
    {
        if (g_randomIndex >= STATE_WORDS)
        {
            if (g_randomIndex == RANDOM_UNSEEDED)
                SeedRandom(RANDOM_DEFAULT_SEED);
#if defined(TVSTATIC_HAVE_AVX2)
            if (path == FillPath::AVX2)
            {
                RegenerateAvx2(g_randomState.data());
                g_randomIndex = 0;
            }
            else
#endif
                RegenerateRandomState();
        }
        const auto ready = static_cast<std::size_t>(STATE_WORDS - g_randomIndex);
        const std::size_t take = std::min(count, ready);
        const std::uint32_t* state = g_randomState.data() + g_randomIndex;
#if defined(TVSTATIC_HAVE_AVX2)
        if (path == FillPath::AVX2)
            TemperAvx2(state, out, take);
        else
#endif
            TemperPlain(state, out, take);
        g_randomIndex += static_cast<int>(take);
        out += take;
        count -= take;
    }
}

void MakeStepWords([[maybe_unused]] FillPath path, const std::uint32_t* numbers, int steps,
                   Pixel565* grey, Pixel565* dark)
{
#if defined(TVSTATIC_HAVE_AVX2)
    if (path == FillPath::AVX2)
    {
        MakeStepWordsAvx2(numbers, steps, grey, dark);
        return;
    }
#endif
    MakeStepWordsPlain(numbers, steps, grey, dark);
}

void MakeGreyWords([[maybe_unused]] FillPath path, const std::uint32_t* numbers, int count,
                   Pixel565* grey)
{
#if defined(TVSTATIC_HAVE_AVX2)
    if (path == FillPath::AVX2)
    {
        MakeGreyWordsAvx2(numbers, count, grey);
        return;
    }
#endif
    MakeGreyWordsPlain(numbers, count, grey);
}

// Step j writes a grey word at j and a dark word at j + tail. The dark word survives only when
// no later step's grey word lands on it, that is from step uniformWords - tail on; before that
// only the grey words are made, but all three numbers of every step are still drawn.
void FillWithDarkTailFast(FillPath path, NoiseTable& table, int uniformWords)
{
    const int tail = NOISE_TABLE_WORDS - uniformWords;
    const int firstSurvivingDark = std::max(0, uniformWords - tail);
    int step = 0;
    while (step < uniformWords)
    {
        const bool darkSurvives = step >= firstSurvivingDark;
        const int stop = darkSurvives ? uniformWords : firstSurvivingDark;
        const int steps = std::min(BATCH_STEPS, stop - step);
        DrawRandomNumbersOn(path, s_numbers, static_cast<std::size_t>(3 * steps));
        Pixel565* words = table.data();
        MakeStepWords(path, s_numbers, steps, words + step,
                      darkSurvives ? words + step + tail : nullptr);
        step += steps;
    }
}

void FillUniformFast(FillPath path, NoiseTable& table)
{
    constexpr int BATCH_WORDS = 3 * BATCH_STEPS;
    for (int word = 0; word < NOISE_TABLE_WORDS; word += BATCH_WORDS)
    {
        const int count = std::min(BATCH_WORDS, NOISE_TABLE_WORDS - word);
        DrawRandomNumbersOn(path, s_numbers, static_cast<std::size_t>(count));
        MakeGreyWords(path, s_numbers, count, table.data() + word);
    }
}

} // namespace

bool FillPathSupported(FillPath path)
{
    switch (path)
    {
    case FillPath::PLAIN:
        return true;
    case FillPath::AVX2:
        return CpuHasAvx2();
    }
    return false;
}

FillPath ActiveFillPath()
{
    if (!s_pathChosen)
    {
        s_activePath = FillPathSupported(FillPath::AVX2) ? FillPath::AVX2 : FillPath::PLAIN;
        s_pathChosen = true;
    }
    return s_activePath;
}

bool SetFillPath(FillPath path)
{
    if (!FillPathSupported(path))
        return false;
    s_activePath = path;
    s_pathChosen = true;
    return true;
}

void DrawRandomNumbers(std::uint32_t* out, std::size_t count)
{
    DrawRandomNumbersOn(ActiveFillPath(), out, count);
}

void BuildNoiseTablesFast()
{
    const FillPath path = ActiveFillPath();
    for (int level = 0; level < NOISE_TABLE_COUNT - 1; ++level)
        FillWithDarkTailFast(path, g_noiseTables[static_cast<std::size_t>(level)],
                             NOISE_UNIFORM_WORDS[level]);
    FillUniformFast(path, g_noiseTables[NOISE_TABLE_COUNT - 1]);
}
