// The block copy with AVX2 moves: built only where the build has AVX2 (src/CMakeLists.txt),
// taken by surface_copy.cpp only where the processor says it has AVX2.
#include "surface_copy.h"

#include <immintrin.h>

std::size_t CopyBlockAvx2(std::uint16_t* __restrict out, const std::uint16_t* __restrict in,
                          std::size_t words)
{
    std::size_t i = 0;
    for (; i + 64 <= words; i += 64)
    {
        const auto* from = reinterpret_cast<const __m256i*>(in + i);
        auto* to = reinterpret_cast<__m256i*>(out + i);
        const __m256i a = _mm256_loadu_si256(from);
        const __m256i b = _mm256_loadu_si256(from + 1);
        const __m256i c = _mm256_loadu_si256(from + 2);
        const __m256i d = _mm256_loadu_si256(from + 3);
        _mm256_storeu_si256(to, a);
        _mm256_storeu_si256(to + 1, b);
        _mm256_storeu_si256(to + 2, c);
        _mm256_storeu_si256(to + 3, d);
    }
    return i;
}
