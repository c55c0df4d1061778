// The SDL backend's drawing of the frame into a surface of any size, checked pixel by pixel
// against the plain arithmetic of it: whole multiples centred on black, below one frame every
// picture pixel taken from source pixel (x * 320 / width, y * 240 / height) of the largest
// centred 4:3 rectangle, each word widened by bit replication, and a drifted picture moved by
// its offset with whatever falls off the surface cut.
#include "picture_layout.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

struct LayoutCase
{
    int width;
    int height;
    std::uint32_t format;
    // Bytes added to each row beyond the pixels, as a window surface may have.
    int padding;
    // The drift's offset from the centred place.
    int driftX = 0;
    int driftY = 0;
};

// Every word of the frame differs from its neighbours in all three channels.
std::vector<std::uint16_t> PatternFrame()
{
    std::vector<std::uint16_t> frame(static_cast<std::size_t>(FRAME_WIDTH) * FRAME_HEIGHT);
    std::uint32_t state = 12345;
    for (std::uint16_t& word : frame)
    {
        state = state * 1103515245u + 12345u;
        word = static_cast<std::uint16_t>(state >> 16);
    }
    return frame;
}

Uint32 Expected(const SDL_PixelFormat* format, std::uint16_t word)
{
    const unsigned r = (word >> 11) & 0x1F;
    const unsigned g = (word >> 5) & 0x3F;
    const unsigned b = word & 0x1F;
    return SDL_MapRGB(format, static_cast<Uint8>(r << 3 | r >> 2),
                      static_cast<Uint8>(g << 2 | g >> 4), static_cast<Uint8>(b << 3 | b >> 2));
}

// What the surface pixel (x, y) must hold; 0 (black) outside the picture.
Uint32 Reference(const SDL_Surface* surface, const std::vector<std::uint16_t>& frame,
                 const LayoutCase& c, int x, int y)
{
    const int scale = std::min(surface->w / FRAME_WIDTH, surface->h / FRAME_HEIGHT);
    int pictureWidth = FRAME_WIDTH * scale;
    int pictureHeight = FRAME_HEIGHT * scale;
    if (scale == 0)
    {
        const bool narrow = surface->w * 3 <= surface->h * 4;
        pictureWidth = narrow ? surface->w : surface->h * 4 / 3;
        pictureHeight = narrow ? surface->w * 3 / 4 : surface->h;
    }
    const int left = (surface->w - pictureWidth) / 2 + c.driftX;
    const int top = (surface->h - pictureHeight) / 2 + c.driftY;
    if (x < left || x >= left + pictureWidth || y < top || y >= top + pictureHeight)
        return SDL_MapRGB(surface->format, 0, 0, 0);
    const int sourceX = (x - left) * FRAME_WIDTH / pictureWidth;
    const int sourceY = (y - top) * FRAME_HEIGHT / pictureHeight;
    return Expected(
        surface->format,
        frame[static_cast<std::size_t>(sourceY) * FRAME_WIDTH + static_cast<std::size_t>(sourceX)]);
}

Uint32 PixelAt(const SDL_Surface* surface, int x, int y)
{
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    if (surface->format->BytesPerPixel == 4)
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    return reinterpret_cast<const std::uint16_t*>(row)[x];
}

TEST(PictureLayout, DrawsEverySizeAsThePlainArithmeticSays)
{
    const LayoutCase cases[] = {
        // Below one frame: a small screen, the preview sizes, one pixel short each way, tall.
        {300, 200, SDL_PIXELFORMAT_XRGB8888, 0},
        {300, 200, SDL_PIXELFORMAT_RGB565, 6},
        {160, 120, SDL_PIXELFORMAT_XRGB8888, 0},
        {319, 240, SDL_PIXELFORMAT_XRGB8888, 0},
        {320, 239, SDL_PIXELFORMAT_RGB565, 0},
        {200, 300, SDL_PIXELFORMAT_XRGB8888, 8},
        {1, 1, SDL_PIXELFORMAT_XRGB8888, 0},
        // One frame, copied word for word on RGB565; a preview with bars around it.
        {320, 240, SDL_PIXELFORMAT_RGB565, 4},
        {320, 240, SDL_PIXELFORMAT_XRGB8888, 0},
        {480, 300, SDL_PIXELFORMAT_XRGB8888, 0},
        // Whole multiples: the unrolled ones, and 5 taken as it comes.
        {640, 480, SDL_PIXELFORMAT_RGB565, 0},
        {1024, 768, SDL_PIXELFORMAT_XRGB8888, 12},
        {1280, 960, SDL_PIXELFORMAT_XRGB8888, 0},
        {1600, 1300, SDL_PIXELFORMAT_XRGB8888, 0},
        // Drifted: inside the bars, and cut at every edge, through partial blocks (10 pixels
        // of 4-pixel blocks), word copies and the shrink.
        {1024, 768, SDL_PIXELFORMAT_XRGB8888, 0, 7, -7},
        {1280, 1024, SDL_PIXELFORMAT_XRGB8888, 0, -10, 10},
        {1280, 1024, SDL_PIXELFORMAT_XRGB8888, 8, 10, -10},
        {640, 480, SDL_PIXELFORMAT_RGB565, 0, -3, 3},
        {320, 240, SDL_PIXELFORMAT_RGB565, 4, 2, -1},
        {320, 240, SDL_PIXELFORMAT_XRGB8888, 0, -4, 4},
        {300, 200, SDL_PIXELFORMAT_XRGB8888, 0, 4, -4},
        {300, 200, SDL_PIXELFORMAT_RGB565, 2, -4, 4},
        {1600, 1300, SDL_PIXELFORMAT_XRGB8888, 0, -13, 9},
        {1920, 1080, SDL_PIXELFORMAT_XRGB8888, 0, 10, -10},
    };
    const std::vector<std::uint16_t> frame = PatternFrame();
    for (const LayoutCase& c : cases)
    {
        const int bytes = SDL_BYTESPERPIXEL(c.format);
        const int pitch = c.width * bytes + c.padding;
        // Not black to begin with: the layout must blacken the bars itself.
        std::vector<std::uint8_t> memory(static_cast<std::size_t>(pitch * c.height), 0x5A);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(memory.data(), c.width, c.height,
                                                                  bytes * 8, pitch, c.format);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        ASSERT_TRUE(UsablePictureSurface(surface));
        const PictureLayout layout = LayOutPicture(surface, {c.driftX, c.driftY});
        DrawPicture(surface, layout, frame.data(), FRAME_WIDTH, FRAME_WIDTH, FRAME_HEIGHT);
        long wrong = 0;
        std::string first;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (PixelAt(surface, x, y) != Reference(surface, frame, c, x, y) && wrong++ == 0)
                    first = "first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height << " " << SDL_GetPixelFormatName(c.format)
                            << " drift " << c.driftX << "," << c.driftY << ": " << first;
        SDL_FreeSurface(surface);
    }
}

} // namespace
