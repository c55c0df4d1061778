// The composition's row copy with AVX2.
#include "noise/compose.h"

#include "noise/vector_paths.h"

#if defined(TVSTATIC_HAVE_AVX2)
#include "noise/avx2_words.h"

#include <cstdint>

void CopyWordsAvx2(Pixel565* to, const Pixel565* from, std::size_t words)
{
    auto* out = reinterpret_cast<char*>(to);
    const auto* in = reinterpret_cast<const char*>(from);
    const std::size_t bytes = words * sizeof(Pixel565);
    Store256(to, Load256(from));
    // From the first 32-byte boundary past the start; the last store may overlap the one before.
    std::size_t at = 32 - (reinterpret_cast<std::uintptr_t>(out) & 31u);
    for (; at + 32 <= bytes; at += 32)
        _mm256_store_si256(reinterpret_cast<__m256i*>(out + at),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + bytes - 32),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + bytes - 32)));
}

#endif // TVSTATIC_HAVE_AVX2
