// make_icon: turns a frame recorded by tvstatic-record (--raw) into the 256 x 256 desktop icon:
// the 128 x 128 square above the centre of the bottom edge, which holds the band label over
// the static, doubled with nearest-neighbour scaling and written as an 8-bit RGB PNG.
//
//   make_icon FRAMES.raw ICON.png
//
// The last whole frame of the raw file is used. Exit 0 when the icon is written, 1 otherwise.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

constexpr int FRAME_WIDTH = 320;
constexpr int FRAME_HEIGHT = 240;
constexpr std::size_t FRAME_BYTES = FRAME_WIDTH * FRAME_HEIGHT * 2;
constexpr int CROP_SIZE = 128;
// Centred on the width, so the eight cells of "VHF-HIGH" (x 96 to 223) span it exactly, and
// reaching down to the bottom edge, where the label stands (y 210 to 233).
constexpr int CROP_LEFT = (FRAME_WIDTH - CROP_SIZE) / 2;
constexpr int CROP_TOP = FRAME_HEIGHT - CROP_SIZE;
constexpr int ZOOM = 2;
constexpr int ICON_SIZE = CROP_SIZE * ZOOM;

// One 5- or 6-bit channel to 8 bits, rounded down as SDL's software renderer does.
png_byte Expand(unsigned value, unsigned maxValue)
{
    return static_cast<png_byte>(value * 255u / maxValue);
}

bool ReadLastFrame(const char* path, std::vector<std::uint16_t>& frame)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    if (bytes.size() < FRAME_BYTES)
        return false;
    const std::size_t start = (bytes.size() / FRAME_BYTES - 1) * FRAME_BYTES;
    frame.resize(FRAME_WIDTH * FRAME_HEIGHT);
    for (std::size_t i = 0; i < frame.size(); ++i)
    {
        // Little-endian words, whatever the machine's order.
        const auto low = static_cast<unsigned char>(bytes[start + 2 * i]);
        const auto high = static_cast<unsigned char>(bytes[start + 2 * i + 1]);
        frame[i] = static_cast<std::uint16_t>(low | (high << 8));
    }
    return true;
}

std::vector<png_byte> MakeIcon(const std::vector<std::uint16_t>& frame)
{
    std::vector<png_byte> rgb(static_cast<std::size_t>(ICON_SIZE * ICON_SIZE * 3));
    for (int y = 0; y < ICON_SIZE; ++y)
    {
        for (int x = 0; x < ICON_SIZE; ++x)
        {
            const std::size_t source = static_cast<std::size_t>(
                (CROP_TOP + y / ZOOM) * FRAME_WIDTH + CROP_LEFT + x / ZOOM);
            const unsigned word = frame[source];
            const std::size_t out = static_cast<std::size_t>((y * ICON_SIZE + x) * 3);
            rgb[out] = Expand(word >> 11, 31);
            rgb[out + 1] = Expand((word >> 5) & 63u, 63);
            rgb[out + 2] = Expand(word & 31u, 31);
        }
    }
    return rgb;
}

bool WritePng(const char* path, std::vector<png_byte>& rgb)
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    std::vector<png_bytep> rows(ICON_SIZE);
    for (int y = 0; y < ICON_SIZE; ++y)
        rows[static_cast<std::size_t>(y)] = &rgb[static_cast<std::size_t>(y * ICON_SIZE * 3)];
    // libpng reports its errors by jumping back here; nothing with a destructor is made after.
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, ICON_SIZE, ICON_SIZE, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: make_icon FRAMES.raw ICON.png\n");
        return 1;
    }
    std::vector<std::uint16_t> frame;
    if (!ReadLastFrame(argv[1], frame))
    {
        std::fprintf(stderr, "make_icon: %s: cannot read a whole 320x240 frame\n", argv[1]);
        return 1;
    }
    std::vector<png_byte> rgb = MakeIcon(frame);
    if (!WritePng(argv[2], rgb))
    {
        std::fprintf(stderr, "make_icon: %s: cannot write the PNG\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
