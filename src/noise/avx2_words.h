// What every *_avx2.cpp file starts from: the AVX2 intrinsics, a check that the file is built
// with -mavx2, and unaligned loads and stores of eight numbers or sixteen pixels.
//
// The *_avx2.cpp files are built with -mavx2, so none of them may define an inline function that
// other files use: the linker could keep that file's copy of it. Everything here has internal
// linkage for that reason.
#pragma once

#if !defined(__AVX2__)
#error "the *_avx2.cpp files are built with -mavx2 (src/CMakeLists.txt)"
#endif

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
