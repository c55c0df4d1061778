// The stand-in's word loops behind BltFast and Blt: block and row copies, keyed row copies and
// runs of one word, with vector moves where the processor has them. They check nothing: the
// calls in direct_draw.cpp have checked the rectangles and decoded the colour key.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies `rows` rows of `columns` words from `in` to `out`, the pitches in words. Called by
// BltFast; surfaces of the same shape (the frame's copy to the back buffer) go as one block.
void CopyRows(const std::uint16_t* in, int inPitch, std::uint16_t* out, int outPitch, int columns,
              int rows);

// The same, but words whose value lies inside [low, high] leave the target as it was. Called by
// BltFast with a source colour key (the glyphs).
void CopyKeyedRows(const std::uint16_t* in, int inPitch, std::uint16_t* out, int outPitch,
                   int columns, int rows, std::uint16_t low, std::uint16_t high);

// Sets `words` words from `out` on to `value`. Called by Blt's colour fill, a row at a time.
void FillWords(std::uint16_t* out, std::size_t words, std::uint16_t value);

// The vector forms behind them, in surface_copy_sse2.cpp and surface_copy_avx2.cpp, which only
// builds with that instruction set have (src/CMakeLists.txt). Each does the whole vectors of
// its count and returns how many words it did; CopyBlockAvx2 only on a processor with AVX2.
std::size_t CopyBlockSse2(std::uint16_t* __restrict out, const std::uint16_t* __restrict in,
                          std::size_t words);
std::size_t CopyBlockAvx2(std::uint16_t* __restrict out, const std::uint16_t* __restrict in,
                          std::size_t words);
int CopyKeyedRowSse2(const std::uint16_t* __restrict from, std::uint16_t* __restrict to,
                     int columns, std::uint16_t low, std::uint16_t high);
std::size_t FillWordsSse2(std::uint16_t* out, std::size_t words, std::uint16_t value);
