// The DirectDraw 7 names the program uses: the device, its surfaces, their descriptions and
// the flags of the calls made on them.
//
// On Windows this is the platform's own <ddraw.h>. Elsewhere the declarations below stand in
// for it with the same names and call syntax; the surfaces are plain memory of 16-bit words,
// and the primary surface hands each flipped frame to the backend to show.
#pragma once

#include "windows_ui.h"

#if defined(_WIN32) && !defined(TVSTATIC_STAND_IN)
#include <ddraw.h>
#else

#include <cstddef>
#include <vector>

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using REFIID = const IID&;

struct IUnknown;
class IDirectDraw7;
class IDirectDrawSurface7;
using LPDIRECTDRAWSURFACE7 = IDirectDrawSurface7*;

extern const IID IID_IDirectDraw7;

struct DDCOLORKEY
{
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};
using LPDDCOLORKEY = DDCOLORKEY*;

// The descriptions below hold only the fields the program and the stand-in read or write, each
// under its Windows name, and none of the unions' other names: code that compiles here compiles
// against <ddraw.h>, which has them all.
struct DDSCAPS2
{
    DWORD dwCaps;
};
using LPDDSCAPS2 = DDSCAPS2*;

struct DDPIXELFORMAT
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
};
using LPDDPIXELFORMAT = DDPIXELFORMAT*;

struct DDSURFACEDESC2
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    LPVOID lpSurface;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
};
using LPDDSURFACEDESC2 = DDSURFACEDESC2*;

struct DDBLTFX
{
    DWORD dwSize;
    DWORD dwFillColor;
};
using LPDDBLTFX = DDBLTFX*;

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);
constexpr HRESULT DDERR_NOTFLIPPABLE = static_cast<HRESULT>(0x8876024Cu);
constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601CCu);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x887602E6u);

constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;

constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;

constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;

constexpr DWORD DDPF_RGB = 0x00000040;

constexpr DWORD DDFLIP_WAIT = 0x00000001;
constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr DWORD DDBLTFAST_WAIT = 0x00000010;
constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDCKEY_SRCBLT = 0x00000008;

HRESULT WINAPI DirectDrawCreateEx(GUID* driver, LPVOID* device, REFIID iid, IUnknown* outer);

// A display device. The stand-in knows one display mode, the one last set, and counts the
// surfaces made on it that are still alive.
class IDirectDraw7
{
  public:
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                           DWORD flags);
    HRESULT RestoreDisplayMode();
    HRESULT CreateSurface(LPDDSURFACEDESC2 description, LPDIRECTDRAWSURFACE7* surface,
                          IUnknown* outer);
    ULONG Release();

    // Stand-in state, read by tests.
    HWND cooperativeWindow = nullptr;
    DWORD cooperativeFlags = 0;
    DWORD modeWidth = 0;
    DWORD modeHeight = 0;
    DWORD modeBitsPerPixel = 0;
    bool modeSet = false;
    int liveSurfaces = 0;
    ULONG refCount = 1;
};

// A surface of 16-bit pixel words. The words live in `memory`; `pixels` points at the words the
// surface currently shows, which a flip exchanges between the primary surface and its back
// buffer. Lock takes the whole surface only: a rectangle is refused (DDERR_INVALIDPARAMS).
class IDirectDrawSurface7
{
  public:
    HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* attached);
    HRESULT Flip(LPDIRECTDRAWSURFACE7 target, DWORD flags);
    HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 description, DWORD flags, HANDLE event);
    HRESULT Unlock(LPRECT rect);
    HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags);
    HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags,
                LPDDBLTFX effects);
    HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key);
    HRESULT GetPixelFormat(LPDDPIXELFORMAT format);
    ULONG Release();

    // Stand-in state, read by tests and by the backends.
    IDirectDraw7* device = nullptr;
    DWORD caps = 0;
    int width = 0;
    int height = 0;
    int pitchPixels = 0;
    std::vector<WORD> memory;
    WORD* pixels = nullptr;
    bool hasSourceKey = false;
    DDCOLORKEY sourceKey{};
    bool locked = false;
    ULONG refCount = 1;
    IDirectDrawSurface7* backBuffer = nullptr; // the primary surface's attached back buffer
    IDirectDrawSurface7* chainOwner = nullptr; // the back buffer's primary surface

    WORD& At(int x, int y) { return pixels[static_cast<std::ptrdiff_t>(y) * pitchPixels + x]; }
};

#endif
