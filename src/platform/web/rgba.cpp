// The 5-6-5 to RGBA expansion of the web backend's present, and the choice of its form.
#include "rgba.h"

#include <cstddef>

void ExpandRowToRgbaPlain(const std::uint16_t* words, int count, std::uint32_t* rgba)
{
    for (int i = 0; i < count; ++i)
        rgba[i] = RgbaOfPixel565(words[i]);
}

void ExpandToRgba(const std::uint16_t* pixels, int pitch, int columns, int rows,
                  std::uint32_t* rgba, int rgbaPitch)
{
    for (int y = 0; y < rows; ++y)
    {
        const std::uint16_t* from = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        std::uint32_t* to = rgba + static_cast<std::ptrdiff_t>(y) * rgbaPitch;
        int done = 0;
        if constexpr (TVSTATIC_HAVE_SIMD128 != 0)
            done = ExpandRowToRgbaSimd128(from, columns, to);
        ExpandRowToRgbaPlain(from + done, columns - done, to + done);
    }
}
