// The stand-in's word loops: block, row and keyed row copies and runs of one word, as SSE2
// vector moves where the build targets them, plain loops elsewhere.
#include "surface_copy.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

#if defined(TVSTATIC_STAND_IN_AVX2)
bool ProcessorHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}
#endif

// One block of words. glibc's memcpy of a frame's size takes the string-move instruction, which
// writes a back buffer that has left the cache about a tenth slower than plain vector moves on
// some processors; 32-byte moves, where the processor has them, copy a frame inside the frame's
// run a sixth to a third faster than 16-byte ones.
void CopyWords(std::uint16_t* __restrict out, const std::uint16_t* __restrict in, std::size_t words)
{
#if defined(TVSTATIC_STAND_IN_AVX2)
    static const bool s_avx2 = ProcessorHasAvx2();
    if (s_avx2)
    {
        CopyBlockAvx2(out, in, words);
        return;
    }
#endif
    std::size_t i = 0;
#if defined(__SSE2__)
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
#endif
    std::memcpy(out + i, in + i, (words - i) * sizeof(std::uint16_t));
}

// Pixels whose value lies inside [low, high] leave the target as it was. Eight words at a time
// where the processor can: a glyph row is 16 words, and the read-out copies thousands a second.
void CopyKeyedRow(const std::uint16_t* __restrict from, std::uint16_t* __restrict to, int columns,
                  std::uint16_t low, std::uint16_t high)
{
    int col = 0;
#if defined(__SSE2__)
    // w lies in [low, high] exactly when w - low, taken modulo 2^16, is at most high - low.
    const __m128i lowWords = _mm_set1_epi16(static_cast<short>(low));
    const __m128i span = _mm_set1_epi16(static_cast<short>(high - low));
    const __m128i zero = _mm_setzero_si128();
    for (; col + 8 <= columns; col += 8)
    {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + col));
        auto* target = reinterpret_cast<__m128i*>(to + col);
        const __m128i keyed =
            _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(in, lowWords), span), zero);
        _mm_storeu_si128(target, _mm_or_si128(_mm_and_si128(keyed, _mm_loadu_si128(target)),
                                              _mm_andnot_si128(keyed, in)));
    }
#endif
    for (; col < columns; ++col)
        to[col] = from[col] >= low && from[col] <= high ? to[col] : from[col];
}

} // namespace

void CopyRows(const std::uint16_t* in, int inPitch, std::uint16_t* out, int outPitch, int columns,
              int rows)
{
    if (columns == inPitch && columns == outPitch)
    {
        CopyWords(out, in, static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
        return;
    }
    for (int row = 0; row < rows; ++row)
        std::memcpy(out + static_cast<std::ptrdiff_t>(row) * outPitch,
                    in + static_cast<std::ptrdiff_t>(row) * inPitch,
                    static_cast<std::size_t>(columns) * 2);
}

void CopyKeyedRows(const std::uint16_t* in, int inPitch, std::uint16_t* out, int outPitch,
                   int columns, int rows, std::uint16_t low, std::uint16_t high)
{
    for (int row = 0; row < rows; ++row)
        CopyKeyedRow(in + static_cast<std::ptrdiff_t>(row) * inPitch,
                     out + static_cast<std::ptrdiff_t>(row) * outPitch, columns, low, high);
}

// A run of one word, eight at a time where the processor can: the sweep bar fills up to 240
// words on each of 24 rows every frame.
void FillWords(std::uint16_t* out, std::size_t words, std::uint16_t value)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i fill = _mm_set1_epi16(static_cast<short>(value));
    for (; i + 8 <= words; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), fill);
#endif
    for (; i < words; ++i)
        out[i] = value;
}
