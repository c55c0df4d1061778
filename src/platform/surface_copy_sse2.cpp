// The stand-in's word loops in 16-byte moves: built only where the build has SSE2
// (src/CMakeLists.txt), which x86-64 processors all have.
#include "surface_copy.h"

#include <emmintrin.h>

// Moves words in 16-byte registers with unaligned loads and stores, so a row may start at any
// word. Each loop runs only while a whole step fits and returns the words done, a multiple of 32
// for the block copy and of 8 for the others; the caller finishes the tail from that index. A
// count below one step returns 0 and touches nothing.
std::size_t CopyBlockSse2(std::uint16_t* __restrict out, const std::uint16_t* __restrict in,
                          std::size_t words)
{
    std::size_t i = 0;
    for (; i + 32 <= words; i += 32)
    {
        const auto* from = reinterpret_cast<const __m128i*>(in + i);
        auto* to = reinterpret_cast<__m128i*>(out + i);
        const __m128i a = _mm_loadu_si128(from);
        const __m128i b = _mm_loadu_si128(from + 1);
        const __m128i c = _mm_loadu_si128(from + 2);
        const __m128i d = _mm_loadu_si128(from + 3);
        _mm_storeu_si128(to, a);
        _mm_storeu_si128(to + 1, b);
        _mm_storeu_si128(to + 2, c);
        _mm_storeu_si128(to + 3, d);
    }
    return i;
}

int CopyKeyedRowSse2(const std::uint16_t* __restrict from, std::uint16_t* __restrict to,
                     int columns, std::uint16_t low, std::uint16_t high)
{
    // w lies in [low, high] exactly when w - low, taken modulo 2^16, is at most high - low.
    const __m128i lowWords = _mm_set1_epi16(static_cast<short>(low));
    const __m128i span = _mm_set1_epi16(static_cast<short>(high - low));
    const __m128i zero = _mm_setzero_si128();
    int col = 0;
    for (; col + 8 <= columns; col += 8)
    {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + col));
        auto* target = reinterpret_cast<__m128i*>(to + col);
        // Saturating subtraction leaves zero only where the offset is at most `span`. With low 10
        // and high 12, word 11 gives 1, then 0, and is keyed; word 9 wraps to 65535, leaves 65533
        // and is copied.
        const __m128i keyed =
            _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(in, lowWords), span), zero);
        _mm_storeu_si128(target, _mm_or_si128(_mm_and_si128(keyed, _mm_loadu_si128(target)),
                                              _mm_andnot_si128(keyed, in)));
    }
    return col;
}

std::size_t FillWordsSse2(std::uint16_t* out, std::size_t words, std::uint16_t value)
{
    const __m128i fill = _mm_set1_epi16(static_cast<short>(value));
    std::size_t i = 0;
    for (; i + 8 <= words; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), fill);
    return i;
}
