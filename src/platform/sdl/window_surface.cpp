// Presenting into the window's surface: the picture laid out once per surface (bars cleared
// then), drawn each frame, and only the picture sent.
#include "window_surface.h"

#include "picture_layout.h"

namespace
{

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
    DriftOffset drift{0, 0};
    PictureLayout layout;
    bool sendWhole = true;
};

SurfaceState s_surface;

bool SameSurface(const SDL_Surface* surface)
{
    return surface == s_surface.surface && surface->pixels == s_surface.pixels &&
           surface->w == s_surface.width && surface->h == s_surface.height &&
           surface->pitch == s_surface.pitch && surface->format->format == s_surface.format;
}

// Works out where the picture goes on a surface seen for the first time, and blackens it all:
// the bars are never drawn again until the surface changes.
void TakeSurface(SDL_Surface* surface, DriftOffset drift)
{
    s_surface.surface = surface;
    s_surface.pixels = surface->pixels;
    s_surface.width = surface->w;
    s_surface.height = surface->h;
    s_surface.pitch = surface->pitch;
    s_surface.format = surface->format->format;
    s_surface.drift = drift;
    s_surface.layout = LayOutPicture(surface, drift);
    s_surface.sendWhole = true;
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
    if (!UsablePictureSurface(surface))
        return false;
    s_surface = SurfaceState{};
    s_surface.window = window;
    TakeSurface(surface, DriftOffset{0, 0});
    return true;
}

void WindowSurfaceExposed()
{
    s_surface.sendWhole = true;
}

void WindowSurfacePresent(const FrameToShow& frame)
{
    // Cheap when nothing changed: SDL hands back the surface it holds until a resize drops it.
    SDL_Surface* surface = SDL_GetWindowSurface(s_surface.window);
    if (!UsablePictureSurface(surface))
        return;
    const DriftOffset drift = frame.Drift(surface->w, surface->h);
    if (!SameSurface(surface) || drift.x != s_surface.drift.x || drift.y != s_surface.drift.y)
        TakeSurface(surface, drift);
    const bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0)
        return;
    DrawPicture(surface, s_surface.layout, frame.pixels, frame.pitchPixels, frame.width,
                frame.height);
    if (locked)
        SDL_UnlockSurface(surface);
    if (s_surface.sendWhole)
    {
        if (SDL_UpdateWindowSurface(s_surface.window) == 0)
            s_surface.sendWhole = false;
    }
    else
        SDL_UpdateWindowSurfaceRects(s_surface.window, &s_surface.layout.visible, 1);
}

void WindowSurfaceClose()
{
    // The surface belongs to the window and goes with it.
    s_surface = SurfaceState{};
}
