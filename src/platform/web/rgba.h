// Frames of 5-6-5 words as the RGBA bytes a canvas's image data holds, each channel widened to
// 8 bits by bit replication: 0 stays 0, full scale becomes 255, and a test can compare the
// canvas's bytes with the words exactly.
#pragma once

#include "platform/present_core.h"

#include <cstdint>

// One word as an RGBA pixel, red in the lowest byte (image data is RGBA in memory and wasm is
// little-endian), alpha 255.
constexpr std::uint32_t RgbaOfPixel565(std::uint16_t word)
{
    const Rgb8 rgb = WidenPixel565(word);
    return 0xFF000000u | static_cast<std::uint32_t>(rgb.b) << 16u |
           static_cast<std::uint32_t>(rgb.g) << 8u | rgb.r;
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
