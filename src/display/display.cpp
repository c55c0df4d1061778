// Setting up and taking down the display device and its three surfaces.
#include "display/display.h"

#include "app/main_window.h"

IDirectDraw7* g_directDraw = nullptr;
IDirectDrawSurface7* g_primary = nullptr;
IDirectDrawSurface7* g_backBuffer = nullptr;
IDirectDrawSurface7* g_workSurface = nullptr;

namespace
{

void CreatePrimaryWithBackBuffer()
{
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    description.dwBackBufferCount = 1;
    g_directDraw->CreateSurface(&description, &g_primary, nullptr);

    DDSCAPS2 backBufferCaps{};
    backBufferCaps.dwCaps = DDSCAPS_BACKBUFFER;
    g_primary->GetAttachedSurface(&backBufferCaps, &g_backBuffer);
}

void CreateWorkSurface()
{
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    description.dwWidth = SCREEN_WIDTH;
    description.dwHeight = SCREEN_HEIGHT;
    g_directDraw->CreateSurface(&description, &g_workSurface, nullptr);
}

} // namespace

void InitDisplay()
{
    DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&g_directDraw), IID_IDirectDraw7,
                       nullptr);
    g_directDraw->SetCooperativeLevel(g_hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    g_directDraw->SetDisplayMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS_PER_PIXEL, 0, 0);
    CreatePrimaryWithBackBuffer();
    CreateWorkSurface();
}

void ShutdownDisplay()
{
    if (g_backBuffer != nullptr)
        g_backBuffer->Release();
    if (g_primary != nullptr)
        g_primary->Release();
    if (g_workSurface != nullptr)
        g_workSurface->Release();
    if (g_directDraw != nullptr)
    {
        g_directDraw->RestoreDisplayMode();
        g_directDraw->Release();
    }
}
