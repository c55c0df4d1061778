// The generator's twist and tempering eight words at a time, with AVX2.
#include "noise/random.h"

#include "noise/avx2_words.h"

namespace
{

inline __m256i Splat(std::uint32_t word)
{
    // The intrinsic takes a signed int; the cast keeps the bits, so 0x80000000 reaches every lane
    // unchanged.
    return _mm256_set1_epi32(static_cast<int>(word));
}

inline __m256i Twist8(__m256i word, __m256i next, __m256i partner)
{
    const __m256i y = _mm256_or_si256(_mm256_and_si256(word, Splat(RANDOM_UPPER_MASK)),
                                      _mm256_and_si256(next, Splat(RANDOM_LOWER_MASK)));
    // All ones where y is odd.
    const __m256i odd = _mm256_srai_epi32(_mm256_slli_epi32(y, 31), 31);
    // The mask keeps the term or leaves zero, in place of the one-word Twist's MATRIX_TERMS
    // lookup.
    const __m256i term = _mm256_and_si256(odd, Splat(RANDOM_MATRIX_TERM));
    return _mm256_xor_si256(partner, _mm256_xor_si256(_mm256_srli_epi32(y, 1), term));
}

} // namespace

int TwistRandomWordsAvx2(std::uint32_t* state, int first, int end, int partnerOffset)
{
    int i = first;
    // The load from i + 1 reaches word i + 8, which this round's store leaves old for the next.
    // Regenerate's partners lie 397 ahead or 227 back, so no lane needs another's result.
    for (; i + 8 <= end; i += 8)
        Store8(state + i,
               Twist8(Load8(state + i), Load8(state + i + 1), Load8(state + i + partnerOffset)));
    // From 0 to 227, 28 rounds end at 224, leaving words 224 to 226 to the caller's loop.
    return i;
}

std::size_t TemperRandomWordsAvx2(const std::uint32_t* state, std::uint32_t* out, std::size_t count)
{
    std::size_t i = 0;
    // Written as count - 8, the unsigned bound would wrap for counts below eight.
    for (; i + 8 <= count; i += 8)
    {
        __m256i y = Load8(state + i);
        y = _mm256_xor_si256(y, _mm256_srli_epi32(y, RANDOM_TEMPER_SHIFT_1));
        y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, RANDOM_TEMPER_SHIFT_2),
                                                 Splat(RANDOM_TEMPER_MASK_2)));
        y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, RANDOM_TEMPER_SHIFT_3),
                                                 Splat(RANDOM_TEMPER_MASK_3)));
        y = _mm256_xor_si256(y, _mm256_srli_epi32(y, RANDOM_TEMPER_SHIFT_4));
        Store8(out + i, y);
    }
    return i;
}
