// Frames of 5-6-5 words as the RGBA bytes a canvas's image data holds, each channel widened to
// 8 bits by bit replication: 0 stays 0, full scale becomes 255, and a test can compare the
// canvas's bytes with the words exactly.
#pragma once

#include <cstdint>

// One word as an RGBA pixel, red in the lowest byte (image data is RGBA in memory and wasm is
// little-endian), alpha 255.
constexpr std::uint32_t RgbaOfPixel565(std::uint16_t word)
{
    const std::uint32_t r = word >> 11u;
    const std::uint32_t g = (word >> 5u) & 63u;
    const std::uint32_t b = word & 31u;
    const std::uint32_t r8 = (r << 3u) | (r >> 2u);
    const std::uint32_t g8 = (g << 2u) | (g >> 4u);
    const std::uint32_t b8 = (b << 3u) | (b >> 2u);
    return 0xFF000000u | (b8 << 16u) | (g8 << 8u) | r8;
}

// Called by the web backend's present: `rows` rows of `columns` words (pitch in words) into
// `rgba`, whose rows are `rgbaPitch` pixels apart. In wasm SIMD128 where the build has it.
void ExpandToRgba(const std::uint16_t* pixels, int pitch, int columns, int rows,
                  std::uint32_t* rgba, int rgbaPitch);

// The same for one row of `count` words, one at a time: the reference of the vector form.
void ExpandRowToRgbaPlain(const std::uint16_t* words, int count, std::uint32_t* rgba);

// In rgba_simd128.cpp, only in builds with wasm SIMD128: the whole eights of one row of `count`
// words; returns how many words it did.
int ExpandRowToRgbaSimd128(const std::uint16_t* words, int count, std::uint32_t* rgba);
