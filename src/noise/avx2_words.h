// What the *_avx2.cpp and *_avx512.cpp files start from: the intrinsics, and unaligned loads and
// stores of eight numbers or sixteen pixels. Internal linkage, as HACKING.md says of headers
// shared by files built with their own instruction-set flags.
#pragma once

#include "display/pixel565.h"

#include <immintrin.h>

#include <cstdint>

namespace
{

inline __m256i Load8(const std::uint32_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

inline void Store8(std::uint32_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

inline __m256i Load256(const Pixel565* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

inline void Store256(Pixel565* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

} // namespace
