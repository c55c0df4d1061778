// Setting up and taking down the display device and its three surfaces.
#include "display/display.h"

#include "app/main_window.h"

// Brings the display up in dependent steps, each storing its interface in one of these four
// globals, and takes it down again from the same globals. A step runs only once the ones before it
// have succeeded, since the surfaces come from the device and the back buffer comes from the
// primary. The globals double as the record of progress: non-null means there is something to
// release, so a set-up that stops halfway can still be undone.
IDirectDraw7* g_directDraw = nullptr;
IDirectDrawSurface7* g_primary = nullptr;
IDirectDrawSurface7* g_backBuffer = nullptr;
IDirectDrawSurface7* g_workSurface = nullptr;

namespace
{

// Every set-up call's result is examined; a failure HRESULT is negative, success codes are not.
bool Failed(HRESULT result)
{
    return result < 0;
}

bool CreatePrimaryWithBackBuffer()
{
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    description.dwBackBufferCount = 1;
    if (Failed(g_directDraw->CreateSurface(&description, &g_primary, nullptr)) ||
        g_primary == nullptr)
    {
        // Teardown decides by null alone, so a failed call must not leave a value here that would
        // later be released.
        g_primary = nullptr;
        return false;
    }
    return true;
}

bool AttachBackBuffer()
{
    DDSCAPS2 backBufferCaps{};
    backBufferCaps.dwCaps = DDSCAPS_BACKBUFFER;
    if (Failed(g_primary->GetAttachedSurface(&backBufferCaps, &g_backBuffer)) ||
        g_backBuffer == nullptr)
    {
        g_backBuffer = nullptr;
        return false;
    }
    return true;
}

// Every colour the program writes is a 5-6-5 word and no copy converts, so a 16-bit mode with
// another layout (5-5-5) would show wrong colours throughout.
bool PrimaryIsRgb565()
{
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(format);
    if (Failed(g_primary->GetPixelFormat(&format)))
        return false;
    // The bit count alone can't tell the layouts apart: a 5-5-5 mode also reports 16 bits but has
    // a red mask of 0x7C00, so the comparison with 0xF800 turns it down.
    return (format.dwFlags & DDPF_RGB) != 0 && format.dwRGBBitCount == 16 &&
           format.dwRBitMask == 0xF800 && format.dwGBitMask == 0x07E0 &&
           format.dwBBitMask == 0x001F;
}

bool CreateWorkSurface()
{
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    // No pixel format is requested, so DirectDraw gives the surface the display mode's format,
    // which the check before this step has found to be 5-6-5.
    description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    description.dwWidth = SCREEN_WIDTH;
    description.dwHeight = SCREEN_HEIGHT;
    if (Failed(g_directDraw->CreateSurface(&description, &g_workSurface, nullptr)) ||
        g_workSurface == nullptr)
    {
        g_workSurface = nullptr;
        return false;
    }
    return true;
}

} // namespace

const char* InitDisplay()
{
    if (Failed(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&g_directDraw),
                                  IID_IDirectDraw7, nullptr)) ||
        g_directDraw == nullptr)
    {
        g_directDraw = nullptr;
        return "cannot open the DirectDraw 7 display device";
    }
    // Must come before the mode change and the primary surface, because DirectDraw allows a
    // flipping chain only at the exclusive level.
    if (Failed(g_directDraw->SetCooperativeLevel(g_hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)))
        return "cannot take the screen in exclusive full-screen mode";
    if (Failed(
            g_directDraw->SetDisplayMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BITS_PER_PIXEL, 0, 0)))
        return "cannot set the display mode 320 x 240 x 16";
    if (!CreatePrimaryWithBackBuffer())
        return "cannot create the primary surface with one back buffer";
    if (!AttachBackBuffer())
        return "cannot get the back buffer of the primary surface";
    if (!PrimaryIsRgb565())
        return "the display mode 320 x 240 x 16 is not RGB 5-6-5";
    if (!CreateWorkSurface())
        return "cannot create the 320 x 240 work surface in system memory";
    return nullptr;
}

void ShutdownDisplay()
{
    // GetAttachedSurface added a reference of its own, which this gives back; the buffer itself
    // belongs to the primary's chain.
    if (g_backBuffer != nullptr)
        g_backBuffer->Release();
    if (g_primary != nullptr)
        g_primary->Release();
    if (g_workSurface != nullptr)
        g_workSurface->Release();
    if (g_directDraw != nullptr)
    {
        // Restoring the mode is a call on the device, so it has to precede the device's release.
        g_directDraw->RestoreDisplayMode();
        g_directDraw->Release();
    }
}
