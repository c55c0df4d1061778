// Presenting into the window's surface: RGB565 words turned into the surface's pixels through
// one table built when the surface is taken, each replicated into a scale x scale block, the
// picture centred on black bars that are cleared once per surface, and only the picture sent.
#include "window_surface.h"

#include "platform/backend.h"

#include <cstring>

namespace
{

constexpr int WORD_COUNT = 65536;

struct SurfaceState
{
    SDL_Window* window = nullptr;
    // What the layout below was worked out for; any difference means a new surface.
    SDL_Surface* surface = nullptr;
    void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::uint32_t format = SDL_PIXELFORMAT_UNKNOWN;
    // 0 when the window is smaller than one frame and the picture is shrunk.
    int scale = 0;
    SDL_Rect picture{};
    // The surface's format is RGB565 itself: rows are copied as they are.
    bool sameWords = false;
    bool sendWhole = true;
};

SurfaceState s_surface;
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

bool SameSurface(const SDL_Surface* surface)
{
    return surface == s_surface.surface && surface->pixels == s_surface.pixels &&
           surface->w == s_surface.width && surface->h == s_surface.height &&
           surface->pitch == s_surface.pitch && surface->format->format == s_surface.format;
}

// Works out where the picture goes on a surface seen for the first time, and blackens it all:
// the bars are never drawn again until the surface changes.
void TakeSurface(SDL_Surface* surface)
{
    s_surface.surface = surface;
    s_surface.pixels = surface->pixels;
    s_surface.width = surface->w;
    s_surface.height = surface->h;
    s_surface.pitch = surface->pitch;
    s_surface.format = surface->format->format;
    if (s_tableFormat != s_surface.format)
        BuildTable(surface->format);
    s_surface.sameWords = s_surface.format == SDL_PIXELFORMAT_RGB565;

    const int scaleX = surface->w / FRAME_WIDTH;
    const int scaleY = surface->h / FRAME_HEIGHT;
    s_surface.scale = scaleX < scaleY ? scaleX : scaleY;
    int pictureWidth = FRAME_WIDTH * s_surface.scale;
    int pictureHeight = FRAME_HEIGHT * s_surface.scale;
    if (s_surface.scale == 0)
    {
        // The largest 4:3 rectangle that fits.
        if (surface->w * FRAME_HEIGHT <= surface->h * FRAME_WIDTH)
        {
            pictureWidth = surface->w;
            pictureHeight = surface->w * FRAME_HEIGHT / FRAME_WIDTH;
        }
        else
        {
            pictureHeight = surface->h;
            pictureWidth = surface->h * FRAME_WIDTH / FRAME_HEIGHT;
        }
    }
    s_surface.picture = SDL_Rect{(surface->w - pictureWidth) / 2, (surface->h - pictureHeight) / 2,
                                 pictureWidth, pictureHeight};
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    s_surface.sendWhole = true;
}

template <typename Pixel> Pixel* PictureRow(const SDL_Surface* surface, int row)
{
    auto* bytes = static_cast<std::uint8_t*>(surface->pixels);
    const std::size_t offset = static_cast<std::size_t>(s_surface.picture.y + row) *
                                   static_cast<std::size_t>(surface->pitch) +
                               static_cast<std::size_t>(s_surface.picture.x) * sizeof(Pixel);
    return reinterpret_cast<Pixel*>(bytes + offset);
}

// One source row becomes one screen row of scale-wide blocks, copied down scale - 1 times. The
// common scales are compile-time constants (SCALE), so that the inner loop unrolls; SCALE 0
// takes the scale as it comes.
template <typename Pixel, int SCALE>
void DrawScaled(const SDL_Surface* surface, const std::uint16_t* pixels, int pitchPixels,
                int columns, int rows)
{
    const int scale = SCALE > 0 ? SCALE : s_surface.scale;
    const std::size_t rowBytes = static_cast<std::size_t>(columns * scale) * sizeof(Pixel);
    for (int y = 0; y < rows; ++y)
    {
        const std::uint16_t* in = pixels + static_cast<std::ptrdiff_t>(y) * pitchPixels;
        Pixel* first = PictureRow<Pixel>(surface, y * scale);
        Pixel* out = first;
        for (int x = 0; x < columns; ++x)
        {
            const auto pixel = static_cast<Pixel>(s_wordToPixel[in[x]]);
            for (int k = 0; k < scale; ++k)
                *out++ = pixel;
        }
        for (int k = 1; k < scale; ++k)
            std::memcpy(PictureRow<Pixel>(surface, y * scale + k), first, rowBytes);
    }
}

// A window smaller than one frame: every screen pixel takes its nearest source pixel.
template <typename Pixel>
void DrawShrunk(const SDL_Surface* surface, const std::uint16_t* pixels, int pitchPixels,
                int columns, int rows)
{
    const int pictureWidth = s_surface.picture.w;
    const int pictureHeight = s_surface.picture.h;
    for (int y = 0; y < pictureHeight; ++y)
    {
        const int sourceY = y * FRAME_HEIGHT / pictureHeight;
        Pixel* out = PictureRow<Pixel>(surface, y);
        if (sourceY >= rows)
            continue;
        const std::uint16_t* in = pixels + static_cast<std::ptrdiff_t>(sourceY) * pitchPixels;
        for (int x = 0; x < pictureWidth; ++x)
        {
            const int sourceX = x * FRAME_WIDTH / pictureWidth;
            if (sourceX < columns)
                out[x] = static_cast<Pixel>(s_wordToPixel[in[sourceX]]);
        }
    }
}

template <typename Pixel>
void Draw(const SDL_Surface* surface, const std::uint16_t* pixels, int pitchPixels, int columns,
          int rows)
{
    switch (s_surface.scale)
    {
    case 0:
        DrawShrunk<Pixel>(surface, pixels, pitchPixels, columns, rows);
        break;
    case 1:
        DrawScaled<Pixel, 1>(surface, pixels, pitchPixels, columns, rows);
        break;
    case 2:
        DrawScaled<Pixel, 2>(surface, pixels, pitchPixels, columns, rows);
        break;
    case 3:
        DrawScaled<Pixel, 3>(surface, pixels, pitchPixels, columns, rows);
        break;
    case 4:
        DrawScaled<Pixel, 4>(surface, pixels, pitchPixels, columns, rows);
        break;
    default:
        DrawScaled<Pixel, 0>(surface, pixels, pitchPixels, columns, rows);
        break;
    }
}

void CopyWords(const SDL_Surface* surface, const std::uint16_t* pixels, int pitchPixels,
               int columns, int rows)
{
    for (int y = 0; y < rows; ++y)
        std::memcpy(PictureRow<std::uint16_t>(surface, y),
                    pixels + static_cast<std::ptrdiff_t>(y) * pitchPixels,
                    static_cast<std::size_t>(columns) * sizeof(std::uint16_t));
}

bool UsableSurface(const SDL_Surface* surface)
{
    return surface != nullptr && surface->pixels != nullptr && surface->w > 0 && surface->h > 0 &&
           (surface->format->BytesPerPixel == 2 || surface->format->BytesPerPixel == 4);
}

} // namespace

void PreferPlainWindowSurfaces()
{
    // Read once, when the first window surface is made; later changes have no effect.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

bool WindowSurfaceOpen(SDL_Window* window)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!UsableSurface(surface))
        return false;
    s_surface = SurfaceState{};
    s_surface.window = window;
    TakeSurface(surface);
    return true;
}

void WindowSurfaceExposed()
{
    s_surface.sendWhole = true;
}

void WindowSurfacePresent(const std::uint16_t* pixels, int pitchPixels, int width, int height)
{
    // Cheap when nothing changed: SDL hands back the surface it holds until a resize drops it.
    SDL_Surface* surface = SDL_GetWindowSurface(s_surface.window);
    if (!UsableSurface(surface))
        return;
    if (!SameSurface(surface))
        TakeSurface(surface);
    const int columns = width < FRAME_WIDTH ? width : FRAME_WIDTH;
    const int rows = height < FRAME_HEIGHT ? height : FRAME_HEIGHT;
    const bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0)
        return;
    if (s_surface.sameWords && s_surface.scale == 1)
        CopyWords(surface, pixels, pitchPixels, columns, rows);
    else if (surface->format->BytesPerPixel == 4)
        Draw<std::uint32_t>(surface, pixels, pitchPixels, columns, rows);
    else
        Draw<std::uint16_t>(surface, pixels, pitchPixels, columns, rows);
    if (locked)
        SDL_UnlockSurface(surface);
    if (s_surface.sendWhole)
    {
        if (SDL_UpdateWindowSurface(s_surface.window) == 0)
            s_surface.sendWhole = false;
    }
    else
        SDL_UpdateWindowSurfaceRects(s_surface.window, &s_surface.picture, 1);
}

void WindowSurfaceClose()
{
    // The surface belongs to the window and goes with it.
    s_surface = SurfaceState{};
}
