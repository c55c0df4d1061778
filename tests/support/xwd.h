// Reading the screenshots `xwd -root` and `xwd -id` write, and turning their pixels back into
// the 5-6-5 words the program drew: for the checkers of real screens (tests/e2e, tests/windows).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A TrueColor screenshot: its size, its pixel layout and its raw pixel values, row by row.
struct XwdImage
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    // The 5-6-5 word of a pixel value. The top bits of each channel are the word's own, however
    // the X server or Wine widened it to the screen's depth.
    std::uint16_t WordOf(std::uint32_t pixel) const;
    std::uint16_t WordAt(int x, int y) const { return WordOf(At(x, y)); }
};

// Reads an xwd file of 16, 24 or 32 bits per pixel, at most 8192 pixels a side. Returns false,
// with the reason in `error`, when it cannot be read, is no such file or is cut short.
bool ReadXwd(const std::string& path, XwdImage& image, std::string& error);
