// The stand-in's word loops: block, row and keyed row copies and runs of one word, with the
// vector forms of surface_copy_sse2.cpp and surface_copy_avx2.cpp where the build has them.
#include "surface_copy.h"

#include <cstring>

namespace
{

// Only builds for x86-64 know the probe's builtins.
bool ProcessorHasAvx2()
{
#if TVSTATIC_HAVE_AVX2
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

// One block of words. glibc's memcpy of a frame's size takes the string-move instruction, which
// writes a back buffer that has left the cache about a tenth slower than plain vector moves on
// some processors; 32-byte moves, where the processor has them, copy a frame inside the frame's
// run a sixth to a third faster than 16-byte ones.
void CopyWords(std::uint16_t* __restrict out, const std::uint16_t* __restrict in, std::size_t words)
{
    std::size_t i = 0;
    if constexpr (TVSTATIC_HAVE_AVX2 != 0)
    {
        static const bool s_avx2 = ProcessorHasAvx2();
        if (s_avx2)
            i = CopyBlockAvx2(out, in, words);
    }
    if constexpr (TVSTATIC_HAVE_SSE2 != 0)
        if (i == 0)
            i = CopyBlockSse2(out, in, words);
    std::memcpy(out + i, in + i, (words - i) * sizeof(std::uint16_t));
}

// Pixels whose value lies inside [low, high] leave the target as it was. Eight words at a time
// where the processor can: a glyph row is 16 words, and the read-out copies thousands a second.
void CopyKeyedRow(const std::uint16_t* __restrict from, std::uint16_t* __restrict to, int columns,
                  std::uint16_t low, std::uint16_t high)
{
    int col = 0;
    if constexpr (TVSTATIC_HAVE_SSE2 != 0)
        col = CopyKeyedRowSse2(from, to, columns, low, high);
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
    if constexpr (TVSTATIC_HAVE_SSE2 != 0)
        i = FillWordsSse2(out, words, value);
    for (; i < words; ++i)
        out[i] = value;
}
