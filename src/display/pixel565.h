// One 16-bit pixel word in RGB 5-6-5 layout: red in bits 15-11, green 10-5, blue 4-0.
#pragma once

#include <cstdint>

using Pixel565 = std::uint16_t;

// A five-bit grey level g as a pixel: red g, green 2g, blue g.
constexpr Pixel565 GREY_STEP = 0x0841;
// The colour of all text and bars.
constexpr Pixel565 GREEN = 0x07E0;
