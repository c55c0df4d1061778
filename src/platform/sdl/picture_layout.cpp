// Drawing the frame into a surface: RGB565 words turned into the surface's pixels through one
// table built for its format, each replicated into a scale x scale block, or below one frame
// each picture pixel taken from its nearest source pixel.
#include "picture_layout.h"

#include <cstddef>
#include <cstring>

namespace
{

constexpr int WORD_COUNT = 65536;

// The surface pixel of every RGB565 word; 16-bit surfaces use the low half.
std::uint32_t s_wordToPixel[WORD_COUNT];
std::uint32_t s_tableFormat = SDL_PIXELFORMAT_UNKNOWN;

// Each channel spread over 0..255 as floor(v * 255 / max), as SDL's own conversions do, so
// that the top bits of every screen channel give the word back.
void BuildTable(const SDL_PixelFormat* format)
{
    for (std::uint32_t word = 0; word < WORD_COUNT; ++word)
    {
        const std::uint32_t red = (word >> 11) & 0x1Fu;
        const std::uint32_t green = (word >> 5) & 0x3Fu;
        const std::uint32_t blue = word & 0x1Fu;
        s_wordToPixel[word] = SDL_MapRGB(format, static_cast<Uint8>(red * 255u / 31u),
                                         static_cast<Uint8>(green * 255u / 63u),
                                         static_cast<Uint8>(blue * 255u / 31u));
    }
    s_tableFormat = format->format;
}

template <typename Pixel>
Pixel* PictureRow(const SDL_Surface* surface, const PictureLayout& layout, int row)
{
    auto* bytes = static_cast<std::uint8_t*>(surface->pixels);
    const std::size_t offset = static_cast<std::size_t>(layout.picture.y + row) *
                                   static_cast<std::size_t>(surface->pitch) +
                               static_cast<std::size_t>(layout.picture.x) * sizeof(Pixel);
    return reinterpret_cast<Pixel*>(bytes + offset);
}

// One source row becomes one screen row of scale-wide blocks, copied down scale - 1 times. The
// common scales are compile-time constants (SCALE), so that the inner loop unrolls; SCALE 0
// takes the scale as it comes.
template <typename Pixel, int SCALE>
void DrawScaled(const SDL_Surface* surface, const PictureLayout& layout,
                const std::uint16_t* pixels, int pitchPixels, int columns, int rows)
{
    const int scale = SCALE > 0 ? SCALE : layout.scale;
    const std::size_t rowBytes = static_cast<std::size_t>(columns * scale) * sizeof(Pixel);
    for (int y = 0; y < rows; ++y)
    {
        const std::uint16_t* in = pixels + static_cast<std::ptrdiff_t>(y) * pitchPixels;
        Pixel* first = PictureRow<Pixel>(surface, layout, y * scale);
        Pixel* out = first;
        for (int x = 0; x < columns; ++x)
        {
            const auto pixel = static_cast<Pixel>(s_wordToPixel[in[x]]);
            for (int k = 0; k < scale; ++k)
                *out++ = pixel;
        }
        for (int k = 1; k < scale; ++k)
            std::memcpy(PictureRow<Pixel>(surface, layout, y * scale + k), first, rowBytes);
    }
}

// A surface smaller than one frame: every screen pixel takes its nearest source pixel, through
// the maps worked out with the layout. The source columns grow with the picture's, so those
// that lie inside a narrower frame are the first ones.
template <typename Pixel>
void DrawShrunk(const SDL_Surface* surface, const PictureLayout& layout,
                const std::uint16_t* pixels, int pitchPixels, int columns, int rows)
{
    int drawn = 0;
    while (drawn < layout.picture.w && layout.sourceColumn[drawn] < columns)
        ++drawn;
    for (int y = 0; y < layout.picture.h && layout.sourceRow[y] < rows; ++y)
    {
        const std::uint16_t* in =
            pixels + static_cast<std::ptrdiff_t>(layout.sourceRow[y]) * pitchPixels;
        Pixel* out = PictureRow<Pixel>(surface, layout, y);
        for (int x = 0; x < drawn; ++x)
            out[x] = static_cast<Pixel>(s_wordToPixel[in[layout.sourceColumn[x]]]);
    }
}

template <typename Pixel>
void Draw(const SDL_Surface* surface, const PictureLayout& layout, const std::uint16_t* pixels,
          int pitchPixels, int columns, int rows)
{
    switch (layout.scale)
    {
    case 0:
        DrawShrunk<Pixel>(surface, layout, pixels, pitchPixels, columns, rows);
        break;
    case 1:
        DrawScaled<Pixel, 1>(surface, layout, pixels, pitchPixels, columns, rows);
        break;
    case 2:
        DrawScaled<Pixel, 2>(surface, layout, pixels, pitchPixels, columns, rows);
        break;
    case 3:
        DrawScaled<Pixel, 3>(surface, layout, pixels, pitchPixels, columns, rows);
        break;
    case 4:
        DrawScaled<Pixel, 4>(surface, layout, pixels, pitchPixels, columns, rows);
        break;
    default:
        DrawScaled<Pixel, 0>(surface, layout, pixels, pitchPixels, columns, rows);
        break;
    }
}

void CopyWords(const SDL_Surface* surface, const PictureLayout& layout, const std::uint16_t* pixels,
               int pitchPixels, int columns, int rows)
{
    for (int y = 0; y < rows; ++y)
        std::memcpy(PictureRow<std::uint16_t>(surface, layout, y),
                    pixels + static_cast<std::ptrdiff_t>(y) * pitchPixels,
                    static_cast<std::size_t>(columns) * sizeof(std::uint16_t));
}

// The largest 4:3 rectangle that fits the surface.
SDL_Rect ShrunkPicture(const SDL_Surface* surface)
{
    if (surface->w * FRAME_HEIGHT <= surface->h * FRAME_WIDTH)
        return SDL_Rect{0, 0, surface->w, surface->w * FRAME_HEIGHT / FRAME_WIDTH};
    return SDL_Rect{0, 0, surface->h * FRAME_WIDTH / FRAME_HEIGHT, surface->h};
}

} // namespace

bool UsablePictureSurface(const SDL_Surface* surface)
{
    return surface != nullptr && surface->pixels != nullptr && surface->w > 0 && surface->h > 0 &&
           (surface->format->BytesPerPixel == 2 || surface->format->BytesPerPixel == 4);
}

PictureLayout LayOutPicture(SDL_Surface* surface)
{
    if (s_tableFormat != surface->format->format)
        BuildTable(surface->format);
    PictureLayout layout;
    const int scaleX = surface->w / FRAME_WIDTH;
    const int scaleY = surface->h / FRAME_HEIGHT;
    layout.scale = scaleX < scaleY ? scaleX : scaleY;
    layout.picture = layout.scale > 0
                         ? SDL_Rect{0, 0, FRAME_WIDTH * layout.scale, FRAME_HEIGHT * layout.scale}
                         : ShrunkPicture(surface);
    layout.picture.x = (surface->w - layout.picture.w) / 2;
    layout.picture.y = (surface->h - layout.picture.h) / 2;
    layout.copyWords = surface->format->format == SDL_PIXELFORMAT_RGB565 && layout.scale == 1;
    if (layout.scale == 0)
    {
        for (int x = 0; x < layout.picture.w; ++x)
            layout.sourceColumn[x] = static_cast<std::uint16_t>(x * FRAME_WIDTH / layout.picture.w);
        for (int y = 0; y < layout.picture.h; ++y)
            layout.sourceRow[y] = static_cast<std::uint16_t>(y * FRAME_HEIGHT / layout.picture.h);
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    return layout;
}

void DrawPicture(SDL_Surface* surface, const PictureLayout& layout, const std::uint16_t* pixels,
                 int pitchPixels, int width, int height)
{
    const int columns = width < FRAME_WIDTH ? width : FRAME_WIDTH;
    const int rows = height < FRAME_HEIGHT ? height : FRAME_HEIGHT;
    if (layout.copyWords)
        CopyWords(surface, layout, pixels, pitchPixels, columns, rows);
    else if (surface->format->BytesPerPixel == 4)
        Draw<std::uint32_t>(surface, layout, pixels, pitchPixels, columns, rows);
    else
        Draw<std::uint16_t>(surface, layout, pixels, pitchPixels, columns, rows);
}
