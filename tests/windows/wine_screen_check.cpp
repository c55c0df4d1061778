// Checks an `xwd -root` screenshot of tvstatic.exe running under Wine against the same scene
// rendered by the program itself on the headless backend.
//
//   wine_screen_check label|help SHOT.xwd    the 320 x 240 screen shows grey static, and green
//                                            ink exactly where the headless frame has it
//   wine_screen_check box SHOT.xwd           something other than black is on the screen
//
// The static differs from run to run (the seed is the time), the overlay does not: in both
// pictures a pixel is full green 0x07E0 only where a glyph or bar has ink, since the smoothed
// static never reaches that green. Exit code 0 when the picture is right, 1 when it is not,
// 2 when the file cannot be read.
#include "platform/headless/headless.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
constexpr std::uint16_t INK = 0x07E0;
constexpr std::uint16_t GREY_STEP = 0x0841;

// A screenshot as 5-6-5 words, whatever the depth of the X screen it came from.
struct Screen
{
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> words;

    std::uint16_t At(int x, int y) const
    {
        return words[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)];
    }
};

std::uint32_t BigEndian32(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// The top bits of each channel of a 16-, 24- or 32-bit TrueColor pixel give back the 5-6-5
// word the program wrote, however the X server or Wine widened it.
std::uint16_t To565(std::uint32_t pixel, std::uint32_t redMask, std::uint32_t greenMask,
                    std::uint32_t blueMask)
{
    auto channel = [pixel](std::uint32_t mask, int bits) {
        int shift = 0;
        while (((mask >> shift) & 1u) == 0 && shift < 32)
            ++shift;
        int width = 0;
        while (((mask >> (shift + width)) & 1u) != 0 && shift + width < 32)
            ++width;
        const std::uint32_t value = (pixel & mask) >> shift;
        return width >= bits ? value >> (width - bits) : value << (bits - width);
    };
    return static_cast<std::uint16_t>((channel(redMask, 5) << 11) | (channel(greenMask, 6) << 5) |
                                      channel(blueMask, 5));
}

bool ReadXwd(const char* path, Screen& screen, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 100)
    {
        error = "not an xwd file";
        return false;
    }
    const std::uint32_t headerSize = BigEndian32(bytes, 0);
    const std::uint32_t width = BigEndian32(bytes, 16);
    const std::uint32_t height = BigEndian32(bytes, 20);
    const std::uint32_t byteOrder = BigEndian32(bytes, 28);
    const std::uint32_t bitsPerPixel = BigEndian32(bytes, 44);
    const std::uint32_t bytesPerLine = BigEndian32(bytes, 48);
    const std::uint32_t redMask = BigEndian32(bytes, 56);
    const std::uint32_t greenMask = BigEndian32(bytes, 60);
    const std::uint32_t blueMask = BigEndian32(bytes, 64);
    const std::uint32_t colours = BigEndian32(bytes, 76);
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
    {
        error = "unexpected " + std::to_string(bitsPerPixel) + " bits per pixel";
        return false;
    }
    const std::size_t start = std::size_t{headerSize} + std::size_t{colours} * 12;
    if (width == 0 || height == 0 || width > 8192 || height > 8192 ||
        bytes.size() < start + std::size_t{bytesPerLine} * height ||
        bytesPerLine < width * (bitsPerPixel / 8))
    {
        error = "truncated xwd file";
        return false;
    }
    screen.width = static_cast<int>(width);
    screen.height = static_cast<int>(height);
    screen.words.clear();
    const std::size_t pixelBytes = bitsPerPixel / 8;
    for (std::size_t y = 0; y < height; ++y)
    {
        for (std::size_t x = 0; x < width; ++x)
        {
            const std::size_t at = start + y * bytesPerLine + x * pixelBytes;
            std::uint32_t pixel = 0;
            for (std::size_t i = 0; i < pixelBytes; ++i)
            {
                // byte_order 0: least significant byte first.
                const std::size_t k = byteOrder == 0 ? i : pixelBytes - 1 - i;
                pixel |= std::uint32_t{bytes[at + k]} << (8 * i);
            }
            screen.words.push_back(To565(pixel, redMask, greenMask, blueMask));
        }
    }
    return true;
}

std::vector<std::uint16_t> g_reference;

// The last frame of a short headless run of the scene: no key for the band label at start,
// F1 in the first pass for the help screen.
std::vector<std::uint16_t> RenderReference(const std::string& scene)
{
    HeadlessScript script;
    script.calendarSeconds = 1;
    script.maxPasses = 3;
    if (scene == "help")
        script.keys = {{0, 0x70}};
    script.sink = [](const HeadlessFrame& frame) {
        g_reference.assign(static_cast<std::size_t>(WIDTH * HEIGHT), 0);
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                g_reference[static_cast<std::size_t>(y * WIDTH + x)] =
                    frame.pixels[static_cast<std::size_t>(y * frame.pitchPixels + x)];
    };
    RunHeadless(script, &WinMain);
    return g_reference;
}

int CheckScene(const std::string& scene, const Screen& screen)
{
    if (screen.width != WIDTH || screen.height != HEIGHT)
    {
        std::printf("screen is %d x %d, not 320 x 240\n", screen.width, screen.height);
        return 1;
    }
    const std::vector<std::uint16_t> reference = RenderReference(scene);
    int inkExpected = 0;
    int inkWrong = 0;
    int notGrey = 0;
    std::vector<bool> levelSeen(32, false);
    for (int y = 0; y < HEIGHT; ++y)
    {
        for (int x = 0; x < WIDTH; ++x)
        {
            const std::uint16_t shown = screen.At(x, y);
            const bool wantInk = reference[static_cast<std::size_t>(y * WIDTH + x)] == INK;
            inkExpected += wantInk ? 1 : 0;
            if (wantInk != (shown == INK))
            {
                if (inkWrong < 5)
                    std::printf("pixel (%d, %d) is %04x, ink expected: %s\n", x, y, shown,
                                wantInk ? "yes" : "no");
                ++inkWrong;
                continue;
            }
            if (wantInk)
                continue;
            // Smoothed static is always a grey level k * 0x841, k at most 28.
            const int level = shown / GREY_STEP;
            if (shown % GREY_STEP != 0 || level > 28)
                ++notGrey;
            else
                levelSeen[static_cast<std::size_t>(level)] = true;
        }
    }
    int levels = 0;
    for (const bool seen : levelSeen)
        levels += seen ? 1 : 0;
    std::printf("%s: %d ink pixels expected, %d pixels wrong, %d not grey, %d grey levels\n",
                scene.c_str(), inkExpected, inkWrong, notGrey, levels);
    return inkExpected > 0 && inkWrong == 0 && notGrey == 0 && levels >= 8 ? 0 : 1;
}

int CheckBox(const Screen& screen)
{
    int lit = 0;
    for (const std::uint16_t word : screen.words)
        lit += word != 0 ? 1 : 0;
    std::printf("box: %d of %zu pixels not black\n", lit, screen.words.size());
    return lit >= 1000 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: wine_screen_check label|help|box SHOT.xwd\n");
        return 2;
    }
    const std::string scene = argv[1];
    Screen screen;
    std::string error;
    if (!ReadXwd(argv[2], screen, error))
    {
        std::fprintf(stderr, "wine_screen_check: %s: %s\n", argv[2], error.c_str());
        return 2;
    }
    if (scene == "box")
        return CheckBox(screen);
    if (scene == "label" || scene == "help")
        return CheckScene(scene, screen);
    std::fprintf(stderr, "wine_screen_check: unknown scene %s\n", scene.c_str());
    return 2;
}
