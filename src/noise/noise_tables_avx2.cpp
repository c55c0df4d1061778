// The table words made from drawn numbers sixteen at a time, with AVX2.
#include "noise/noise_tables.h"

#include "noise/avx2_words.h"

namespace
{

// Sixteen 32-bit values below 65536, as sixteen words in their order.
inline __m256i PackWords(__m256i low, __m256i high)
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
}

// Numbers k, k + 3, ..., k + 21 of the 24 in v0, v1, v2, for k = 0, 1, 2: two blends gather
// them, in a shuffled order that one permutation puts right.
struct StepNumbers
{
    __m256i grey;
    __m256i firstDark;
    __m256i secondDark;
};

inline StepNumbers SplitSteps(const std::uint32_t* numbers)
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

inline __m256i DarkValues(const StepNumbers& split)
{
    const __m256i mask = _mm256_set1_epi32(static_cast<int>(NOISE_DARK_DRAW_MASK));
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(split.firstDark, mask),
                                              _mm256_and_si256(split.secondDark, mask)),
                             1);
}

// v x 0x0841 in 16-bit lanes is the product cut to 16 bits, as noise_tables.cpp makes each word.
inline __m256i TimesGreyStep(__m256i words)
{
    return _mm256_mullo_epi16(words, _mm256_set1_epi16(static_cast<short>(GREY_STEP)));
}

} // namespace

int MakeStepWordsAvx2(const std::uint32_t* numbers, int steps, Pixel565* grey, Pixel565* dark)
{
    const __m256i greyMask = _mm256_set1_epi32(static_cast<int>(NOISE_GREY_DRAW_MASK));
    int i = 0;
    for (; i + 16 <= steps; i += 16)
    {
        const StepNumbers low = SplitSteps(numbers + 3 * i);
        const StepNumbers high = SplitSteps(numbers + 3 * i + 24);
        Store256(grey + i, TimesGreyStep(PackWords(_mm256_and_si256(low.grey, greyMask),
                                                   _mm256_and_si256(high.grey, greyMask))));
        if (dark != nullptr)
            Store256(dark + i, TimesGreyStep(PackWords(DarkValues(low), DarkValues(high))));
    }
    return i;
}

int MakeGreyWordsAvx2(const std::uint32_t* numbers, int count, Pixel565* grey)
{
    const __m256i greyMask = _mm256_set1_epi32(static_cast<int>(NOISE_GREY_DRAW_MASK));
    int i = 0;
    for (; i + 16 <= count; i += 16)
        Store256(grey + i,
                 TimesGreyStep(PackWords(_mm256_and_si256(Load8(numbers + i), greyMask),
                                         _mm256_and_si256(Load8(numbers + i + 8), greyMask))));
    return i;
}
