// The xwd reader of the screenshot checkers.
#include "support/xwd.h"

#include <fstream>
#include <iterator>

namespace
{

// Field `index` of the header, which is all big-endian 32-bit words.
std::uint32_t HeaderField(const std::vector<unsigned char>& bytes, std::size_t index)
{
    const std::size_t at = index * 4;
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// The channel under `mask`, scaled to `bits` bits from its top bits.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask, int bits)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    int width = 0;
    while (shift + width < 32 && ((mask >> (shift + width)) & 1u) != 0)
        ++width;
    const std::uint32_t value = (pixel & mask) >> shift;
    return width >= bits ? value >> (width - bits) : value << (bits - width);
}

} // namespace

std::uint16_t XwdImage::WordOf(std::uint32_t pixel) const
{
    return static_cast<std::uint16_t>((Channel(pixel, redMask, 5) << 11) |
                                      (Channel(pixel, greenMask, 6) << 5) |
                                      Channel(pixel, blueMask, 5));
}

// A header of 25 fields, the window's name (counted in the header size), a colour table of
// 12-byte entries, then the rows, each `bytes per line` long, their pixels in the byte order
// the header gives.
bool ReadXwd(const std::string& path, XwdImage& image, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot open " + path;
        return false;
    }
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                           std::istreambuf_iterator<char>()};
    if (bytes.size() < 100)
    {
        error = path + " is not an xwd file";
        return false;
    }
    const std::uint32_t headerSize = HeaderField(bytes, 0);
    const std::uint32_t width = HeaderField(bytes, 4);
    const std::uint32_t height = HeaderField(bytes, 5);
    const std::uint32_t byteOrder = HeaderField(bytes, 7); // 0: least significant byte first
    const std::uint32_t bitsPerPixel = HeaderField(bytes, 11);
    const std::uint32_t bytesPerLine = HeaderField(bytes, 12);
    const std::uint32_t colours = HeaderField(bytes, 19);
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
    {
        error = path + ": unsupported " + std::to_string(bitsPerPixel) + " bits per pixel";
        return false;
    }
    const std::size_t pixelBytes = bitsPerPixel / 8;
    const std::size_t start = std::size_t{headerSize} + std::size_t{colours} * 12;
    if (width == 0 || height == 0 || width > 8192 || height > 8192 ||
        bytesPerLine < width * pixelBytes ||
        bytes.size() < start + std::size_t{bytesPerLine} * height)
    {
        error = path + ": truncated or malformed xwd file";
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.bitsPerPixel = static_cast<int>(bitsPerPixel);
    image.redMask = HeaderField(bytes, 14);
    image.greenMask = HeaderField(bytes, 15);
    image.blueMask = HeaderField(bytes, 16);
    image.pixels.assign(std::size_t{width} * height, 0);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
        {
            const unsigned char* p = &bytes[start + y * bytesPerLine + x * pixelBytes];
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < pixelBytes; ++i)
            {
                const std::size_t shift = byteOrder == 0 ? i : pixelBytes - 1 - i;
                value |= std::uint32_t{p[i]} << (8 * shift);
            }
            image.pixels[y * width + x] = value;
        }
    return true;
}
