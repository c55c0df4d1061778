// Drawing the frame into a surface: RGB565 words turned into the surface's pixels through one
// table built for its format, each replicated into a scale x scale block, or below one frame
// each picture pixel taken from its nearest source pixel; only the part of the picture that
// lies on the surface is drawn.
#include "picture_layout.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{

constexpr int WORD_COUNT = 65536;

// The surface pixel of every RGB565 word; 16-bit surfaces use the low half.
std::uint32_t s_wordToPixel[WORD_COUNT];
std::uint32_t s_tableFormat = SDL_PIXELFORMAT_UNKNOWN;

// Widened by bit replication, as every other present widens; on an RGB565 surface that gives
// every word back as it was.
void BuildTable(const SDL_PixelFormat* format)
{
    for (std::uint32_t word = 0; word < WORD_COUNT; ++word)
    {
        const Rgb8 rgb = WidenPixel565(static_cast<std::uint16_t>(word));
        s_wordToPixel[word] = SDL_MapRGB(format, rgb.r, rgb.g, rgb.b);
    }
    s_tableFormat = format->format;
}

template <typename Pixel> Pixel* SurfaceAt(const SDL_Surface* surface, int x, int y)
{
    auto* bytes = static_cast<std::uint8_t*>(surface->pixels);
    const std::size_t offset =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->pitch) +
        static_cast<std::size_t>(x) * sizeof(Pixel);
    return reinterpret_cast<Pixel*>(bytes + offset);
}

// The visible part of the picture, less what lies beyond a frame of `columns` x `rows` words
// at `scale` device pixels a word (the shrink passes 0 and limits its columns itself).
struct Span
{
    int left;
    int right;
    int top;
    int bottom;
};

Span DrawnSpan(const PictureLayout& layout, int columns, int rows, int scale)
{
    Span span{layout.visible.x, layout.visible.x + layout.visible.w, layout.visible.y,
              layout.visible.y + layout.visible.h};
    if (scale > 0)
    {
        span.right = std::min(span.right, layout.picture.x + columns * scale);
        span.bottom = std::min(span.bottom, layout.picture.y + rows * scale);
    }
    return span;
}

// Each source row becomes its block of scale screen rows: the first visible one drawn, the
// rest copied from it. A picture cut at its left or right edge starts or ends with a partial
// block. The common scales are compile-time constants (SCALE), so that the inner loop unrolls;
// SCALE 0 takes the scale as it comes.
template <typename Pixel, int SCALE>
void DrawScaled(const SDL_Surface* surface, const PictureLayout& layout,
                const std::uint16_t* pixels, int pitchPixels, int columns, int rows)
{
    const int scale = SCALE > 0 ? SCALE : layout.scale;
    const Span span = DrawnSpan(layout, columns, rows, scale);
    if (span.right <= span.left)
        return;
    const int skipped = span.left - layout.picture.x;
    const int firstSource = skipped / scale;
    const int firstRepeat = std::min(scale - skipped % scale, span.right - span.left);
    const int rest = span.right - span.left - firstRepeat;
    const int wholeColumns = rest / scale;
    const int lastRepeat = rest % scale;
    const std::size_t rowBytes = static_cast<std::size_t>(span.right - span.left) * sizeof(Pixel);
    for (int y = span.top; y < span.bottom;)
    {
        const int sourceRow = (y - layout.picture.y) / scale;
        const int blockEnd = std::min(span.bottom, layout.picture.y + (sourceRow + 1) * scale);
        const std::uint16_t* in =
            pixels + static_cast<std::ptrdiff_t>(sourceRow) * pitchPixels + firstSource;
        Pixel* first = SurfaceAt<Pixel>(surface, span.left, y);
        Pixel* out = first;
        auto pixel = static_cast<Pixel>(s_wordToPixel[*in++]);
        for (int k = 0; k < firstRepeat; ++k)
            *out++ = pixel;
        for (int x = 0; x < wholeColumns; ++x)
        {
            pixel = static_cast<Pixel>(s_wordToPixel[in[x]]);
            for (int k = 0; k < scale; ++k)
                *out++ = pixel;
        }
        if (lastRepeat > 0)
        {
            pixel = static_cast<Pixel>(s_wordToPixel[in[wholeColumns]]);
            for (int k = 0; k < lastRepeat; ++k)
                *out++ = pixel;
        }
        for (int row = y + 1; row < blockEnd; ++row)
            std::memcpy(SurfaceAt<Pixel>(surface, span.left, row), first, rowBytes);
        y = blockEnd;
    }
}

// A surface smaller than one frame: every screen pixel takes its nearest source pixel, through
// the maps worked out with the layout. The source columns grow with the picture's, so those
// that lie inside a narrower frame are the first ones.
template <typename Pixel>
void DrawShrunk(const SDL_Surface* surface, const PictureLayout& layout,
                const std::uint16_t* pixels, int pitchPixels, int columns, int rows)
{
    const Span span = DrawnSpan(layout, columns, rows, 0);
    // The maps are indexed by picture column and row, which start at the picture's corner.
    const std::uint16_t* sourceColumn = layout.sourceColumn + (span.left - layout.picture.x);
    const std::uint16_t* sourceRow = layout.sourceRow + (span.top - layout.picture.y);
    int drawn = 0;
    while (drawn < span.right - span.left && sourceColumn[drawn] < columns)
        ++drawn;
    for (int y = 0; y < span.bottom - span.top && sourceRow[y] < rows; ++y)
    {
        const std::uint16_t* in = pixels + static_cast<std::ptrdiff_t>(sourceRow[y]) * pitchPixels;
        Pixel* out = SurfaceAt<Pixel>(surface, span.left, span.top + y);
        for (int x = 0; x < drawn; ++x)
            out[x] = static_cast<Pixel>(s_wordToPixel[in[sourceColumn[x]]]);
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
    const Span span = DrawnSpan(layout, columns, rows, 1);
    if (span.right <= span.left)
        return;
    const int firstColumn = span.left - layout.picture.x;
    for (int y = span.top; y < span.bottom; ++y)
        std::memcpy(SurfaceAt<std::uint16_t>(surface, span.left, y),
                    pixels + static_cast<std::ptrdiff_t>(y - layout.picture.y) * pitchPixels +
                        firstColumn,
                    static_cast<std::size_t>(span.right - span.left) * sizeof(std::uint16_t));
}

SDL_Rect OnSurface(const PictureRect& picture, const SDL_Surface* surface)
{
    const int left = std::max(picture.x, 0);
    const int top = std::max(picture.y, 0);
    const int right = std::min(picture.x + picture.width, surface->w);
    const int bottom = std::min(picture.y + picture.height, surface->h);
    if (right <= left || bottom <= top)
        return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{left, top, right - left, bottom - top};
}

} // namespace

DriftOffset FrameToShow::Drift(int areaWidth, int areaHeight) const
{
    if (!drifts)
        return {0, 0};
    return DriftAfter(driftMilliseconds, areaWidth, areaHeight);
}

bool UsablePictureSurface(const SDL_Surface* surface)
{
    return surface != nullptr && surface->pixels != nullptr && surface->w > 0 && surface->h > 0 &&
           (surface->format->BytesPerPixel == 2 || surface->format->BytesPerPixel == 4);
}

PictureLayout LayOutPicture(SDL_Surface* surface, DriftOffset drift)
{
    if (s_tableFormat != surface->format->format)
        BuildTable(surface->format);
    PictureLayout layout;
    layout.picture = MovePicture(FitPicture(surface->w, surface->h), drift);
    layout.scale = FitScale(layout.picture);
    layout.visible = OnSurface(layout.picture, surface);
    layout.copyWords = surface->format->format == SDL_PIXELFORMAT_RGB565 && layout.scale == 1;
    if (layout.scale == 0)
    {
        for (int x = 0; x < layout.picture.width; ++x)
            layout.sourceColumn[x] =
                static_cast<std::uint16_t>(x * FRAME_WIDTH / layout.picture.width);
        for (int y = 0; y < layout.picture.height; ++y)
            layout.sourceRow[y] =
                static_cast<std::uint16_t>(y * FRAME_HEIGHT / layout.picture.height);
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
