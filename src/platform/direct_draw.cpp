// The stand-in's display device and surfaces: plain memory of 16-bit words, copies that are
// refused whole when they do not fit, a source colour key, colour fills and a flipping chain
// of two buffers whose shown buffer goes to the backend. The same for every backend.
#include "direct_draw.h"

#include "backend.h"
#include "stand_in.h"
#include "surface_copy.h"

#include <algorithm>

// Keeps a display device and its surfaces in ordinary memory, with failures that can be switched
// on through g_standInFaults. A 16-bit mode must be set before CreateSurface will make a primary
// surface, which can own one back buffer that GetAttachedSurface hands out. Pixels are written
// through Lock, BltFast and Blt, and Flip exchanges the pair's pixel pointers. Those four calls
// first let a pending pass begin, and a successful Flip ends it. Reference counts decide when
// devices and surfaces are freed.
const IID IID_IDirectDraw7 = {
    0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

namespace
{

// The surface starts with one reference for the caller and counts in the device's liveSurfaces
// until DestroySurface.
IDirectDrawSurface7* MakeSurface(IDirectDraw7* device, DWORD caps, int width, int height)
{
    auto* surface = new IDirectDrawSurface7;
    surface->device = device;
    surface->caps = caps;
    surface->width = width;
    surface->height = height;
    // Rows can be longer than the picture: width 320 with 8 extra words puts rows 328 words apart,
    // so addressing must step by pitch, not width. A negative setting counts as 0.
    surface->pitchPixels = width + std::max(0, g_standInFaults.extraPitchPixels);
    surface->memory.assign(
        static_cast<std::size_t>(surface->pitchPixels) * static_cast<std::size_t>(height), 0);
    // This points into the vector's storage, so `memory` must not be resized from here on. After a
    // flip it can point into the partner's vector instead.
    surface->pixels = surface->memory.data();
    ++device->liveSurfaces;
    StandInTrace(StandInEvent::CREATE_SURFACE);
    return surface;
}

// Frees a surface whatever its reference count, and a primary surface's back buffer before it.
// Pointers got from GetAttachedSurface are therefore dead once the primary surface goes.
void DestroySurface(IDirectDrawSurface7* surface)
{
    // Both facts are read now because the trace comes after the delete, when the surface can no
    // longer be asked.
    const bool heldByChain = surface->chainOwner != nullptr;
    const bool holdsChain = surface->backBuffer != nullptr;
    if (holdsChain)
    {
        DestroySurface(surface->backBuffer);
        surface->backBuffer = nullptr;
    }
    if (surface->device != nullptr)
        --surface->device->liveSurfaces;
    delete surface;
    // A back buffer goes only with its chain; it was traced when its holder let go of it.
    if (!heldByChain)
        StandInTrace(holdsChain ? StandInEvent::RELEASE_PRIMARY : StandInEvent::RELEASE_SURFACE);
}

// Whether the rectangle [left, right) x [top, bottom) lies wholly inside the surface.
bool FitsInside(const IDirectDrawSurface7& surface, std::int64_t left, std::int64_t top,
                std::int64_t right, std::int64_t bottom)
{
    // The edges are 64-bit so that BltFast's unsigned position plus a width cannot wrap: x =
    // 4294967295 with width 1 ends at 4294967296 and is refused. An empty rectangle on or inside
    // the border passes.
    return left >= 0 && top >= 0 && left <= right && top <= bottom && right <= surface.width &&
           bottom <= surface.height;
}

void DescribePixelFormat(DDPIXELFORMAT& format)
{
    // Only the reported masks change with this fault; stored words and copies stay as they are.
    const bool rgb555 = g_standInFaults.reportRgb555;
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = 16;
    format.dwRBitMask = rgb555 ? 0x7C00 : 0xF800;
    format.dwGBitMask = rgb555 ? 0x03E0 : 0x07E0;
    format.dwBBitMask = 0x001F;
}

// A key above every 16-bit word makes nothing transparent; one reaching past 0xFFFF keeps the
// words up to 0xFFFF.
void CopyRowsWithKey(const WORD* in, int inPitch, WORD* out, int outPitch, int columns, int rows,
                     const DDCOLORKEY& key)
{
    // A range with its ends reversed, such as low 5 and high 3, matches no word either. Past this
    // test the low value is known to fit the cast to WORD.
    if (key.dwColorSpaceLowValue > 0xFFFF || key.dwColorSpaceLowValue > key.dwColorSpaceHighValue)
    {
        CopyRows(in, inPitch, out, outPitch, columns, rows);
        return;
    }
    // The high end is clamped before its cast: 0x10000 would otherwise be cut to 0 and fall below
    // the low end.
    CopyKeyedRows(in, inPitch, out, outPitch, columns, rows,
                  static_cast<WORD>(key.dwColorSpaceLowValue),
                  static_cast<WORD>(std::min<DWORD>(key.dwColorSpaceHighValue, 0xFFFF)));
}

void DescribeLockedSurface(const IDirectDrawSurface7& surface, DDSURFACEDESC2& description)
{
    description.dwFlags |=
        DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT | DDSD_CAPS;
    description.dwWidth = static_cast<DWORD>(surface.width);
    description.dwHeight = static_cast<DWORD>(surface.height);
    // The description gives the pitch in bytes, the surface in words: 328 words are reported as
    // 656.
    description.lPitch = static_cast<LONG>(surface.pitchPixels * 2);
    description.lpSurface = surface.pixels;
    description.ddsCaps.dwCaps = surface.caps;
    DescribePixelFormat(description.ddpfPixelFormat);
}

} // namespace

// The caller owns the new device's single reference and gives it back with Release. The driver,
// interface id and outer object are ignored.
HRESULT WINAPI DirectDrawCreateEx(GUID*, LPVOID* device, REFIID, IUnknown*)
{
    if (device == nullptr)
        return DDERR_INVALIDPARAMS;
    if (g_standInFaults.refuseDevice)
    {
        *device = nullptr;
        return DDERR_GENERIC;
    }
    *device = new IDirectDraw7;
    StandInTrace(StandInEvent::CREATE_DEVICE);
    return DD_OK;
}

HRESULT IDirectDraw7::SetCooperativeLevel(HWND window, DWORD flags)
{
    if (g_standInFaults.refuseCooperativeLevel)
        return DDERR_INVALIDPARAMS;
    cooperativeWindow = window;
    cooperativeFlags = flags;
    return DD_OK;
}

HRESULT IDirectDraw7::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD, DWORD)
{
    // A refused mode leaves the earlier one in force. The 4096 limit also keeps the later
    // conversions to int in range.
    if (g_standInFaults.refuseDisplayMode || bitsPerPixel != 16 || width == 0 || height == 0 ||
        width > 4096 || height > 4096)
        return DDERR_UNSUPPORTED;
    modeWidth = width;
    modeHeight = height;
    modeBitsPerPixel = bitsPerPixel;
    modeSet = true;
    StandInTrace(StandInEvent::SET_DISPLAY_MODE);
    return DD_OK;
}

HRESULT IDirectDraw7::RestoreDisplayMode()
{
    // The stored size stays, but CreateSurface refuses a new primary surface until a mode is set
    // again. Existing surfaces are untouched.
    modeSet = false;
    StandInTrace(StandInEvent::RESTORE_DISPLAY_MODE);
    return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(LPDDSURFACEDESC2 description, LPDIRECTDRAWSURFACE7* surface,
                                    IUnknown*)
{
    if (description == nullptr || surface == nullptr || (description->dwFlags & DDSD_CAPS) == 0)
        return DDERR_INVALIDPARAMS;
    const DWORD caps = description->ddsCaps.dwCaps;
    // A primary surface takes its size from the display mode; any other takes it from the
    // description. `*surface` is written only on success.
    if ((caps & DDSCAPS_PRIMARYSURFACE) != 0)
    {
        if (!modeSet || g_standInFaults.refusePrimarySurface)
            return DDERR_UNSUPPORTED;
        const int width = static_cast<int>(modeWidth);
        const int height = static_cast<int>(modeHeight);
        IDirectDrawSurface7* primary = MakeSurface(this, caps | DDSCAPS_FRONTBUFFER, width, height);
        // The count field is read only when its flag says it is filled in. Any count from 1 up
        // yields a single back buffer, and without one Flip answers DDERR_NOTFLIPPABLE.
        const bool wantsBackBuffer = (description->dwFlags & DDSD_BACKBUFFERCOUNT) != 0 &&
                                     description->dwBackBufferCount >= 1 &&
                                     (caps & DDSCAPS_FLIP) != 0;
        if (wantsBackBuffer)
        {
            // This starts from the caller's `caps`, not the primary's own, so the front-buffer bit
            // added above is not passed on.
            IDirectDrawSurface7* back = MakeSurface(
                this, (caps & ~(DDSCAPS_PRIMARYSURFACE)) | DDSCAPS_BACKBUFFER, width, height);
            back->refCount = 0; // held by the chain until someone asks for it
            back->chainOwner = primary;
            primary->backBuffer = back;
        }
        *surface = primary;
        return DD_OK;
    }
    if ((description->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) ||
        description->dwWidth == 0 || description->dwHeight == 0 || description->dwWidth > 4096 ||
        description->dwHeight > 4096)
        return DDERR_INVALIDPARAMS;
    if (g_standInFaults.refuseSystemMemorySurfaces && (caps & DDSCAPS_SYSTEMMEMORY) != 0)
        return DDERR_GENERIC;
    *surface = MakeSurface(this, caps, static_cast<int>(description->dwWidth),
                           static_cast<int>(description->dwHeight));
    return DD_OK;
}

ULONG IDirectDraw7::Release()
{
    if (--refCount > 0)
        return refCount;
    // Surfaces are not freed with their device, and DestroySurface writes to the device's count,
    // so they must be released first. The trace tells the two orders apart.
    StandInTrace(liveSurfaces == 0 ? StandInEvent::RELEASE_DEVICE
                                   : StandInEvent::RELEASE_DEVICE_WITH_LIVE_SURFACES);
    delete this;
    return 0;
}

HRESULT IDirectDrawSurface7::GetAttachedSurface(LPDDSCAPS2 wanted, LPDIRECTDRAWSURFACE7* attached)
{
    if (wanted == nullptr || attached == nullptr)
        return DDERR_INVALIDPARAMS;
    if (backBuffer == nullptr || (wanted->dwCaps & DDSCAPS_BACKBUFFER) == 0 ||
        g_standInFaults.refuseBackBuffer)
        return DDERR_INVALIDPARAMS;
    // Each successful call hands out the same buffer with one more reference, to be given back
    // with Release.
    ++backBuffer->refCount;
    *attached = backBuffer;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Flip(LPDIRECTDRAWSURFACE7, DWORD)
{
    StandInBeginPassIfPending();
    if (backBuffer == nullptr)
        return DDERR_NOTFLIPPABLE;
    // Exchanging the buffers during a lock would leave the lock's pointer on the words of the
    // other surface.
    if (locked || backBuffer->locked)
        return DDERR_SURFACEBUSY;
    // No words are copied. Callers keep the same surface pointers, and the back buffer now holds
    // the previously shown frame, not a blank one. Both surfaces have the same size and pitch, so
    // either can address the other's words.
    std::swap(pixels, backBuffer->pixels);
    BackendPresent(pixels, pitchPixels, width, height);
    // The pass ends only after the frame is presented; a refused flip returns earlier and does not
    // end it.
    StandInEndPass();
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Lock(LPRECT rect, LPDDSURFACEDESC2 description, DWORD, HANDLE)
{
    StandInBeginPassIfPending();
    if (description == nullptr || rect != nullptr)
        return DDERR_INVALIDPARAMS;
    // A refused lock leaves the description and `locked` unchanged, so no Unlock is due.
    if (g_standInFaults.refuseSystemMemoryLocks && (caps & DDSCAPS_SYSTEMMEMORY) != 0)
        return DDERR_SURFACELOST;
    if (locked)
        return DDERR_SURFACEBUSY;
    locked = true;
    DescribeLockedSurface(*this, *description);
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Unlock(LPRECT)
{
    if (!locked)
        return DDERR_NOTLOCKED;
    locked = false;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 source,
                                     LPRECT sourceRect, DWORD flags)
{
    StandInBeginPassIfPending();
    if (source == nullptr)
        return DDERR_INVALIDPARAMS;
    RECT from{0, 0, source->width, source->height};
    if (sourceRect != nullptr)
        from = *sourceRect;
    // Checking the source first guarantees that the width and height computed next are not
    // negative.
    if (!FitsInside(*source, from.left, from.top, from.right, from.bottom))
        return DDERR_INVALIDRECT;
    const std::int64_t w = from.right - from.left;
    const std::int64_t h = from.bottom - from.top;
    // No clipping: a destination that does not lie wholly inside is refused whole.
    if (!FitsInside(*this, x, y, x + w, y + h))
        return DDERR_INVALIDRECT;
    if (locked || source->locked)
        return DDERR_SURFACEBUSY;
    const WORD* in = &source->At(from.left, from.top);
    WORD* out = &At(static_cast<int>(x), static_cast<int>(y));
    const int columns = static_cast<int>(w);
    const int rows = static_cast<int>(h);
    // The key belongs to the source surface. With the flag but no key set, every word is copied.
    if ((flags & DDBLTFAST_SRCCOLORKEY) != 0 && source->hasSourceKey)
        CopyRowsWithKey(in, source->pitchPixels, out, pitchPixels, columns, rows,
                        source->sourceKey);
    else
        CopyRows(in, source->pitchPixels, out, pitchPixels, columns, rows);
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7, LPRECT, DWORD flags,
                                 LPDDBLTFX effects)
{
    StandInBeginPassIfPending();
    // Only colour fills are done; the source surface and its rectangle are ignored.
    if ((flags & DDBLT_COLORFILL) == 0 || effects == nullptr)
        return DDERR_UNSUPPORTED;
    RECT to{0, 0, width, height};
    if (destRect != nullptr)
        to = *destRect;
    // Unlike BltFast, a fill refuses an empty rectangle.
    if (!FitsInside(*this, to.left, to.top, to.right, to.bottom) || to.left == to.right ||
        to.top == to.bottom)
        return DDERR_INVALIDRECT;
    if (locked)
        return DDERR_SURFACEBUSY;
    const WORD fill = static_cast<WORD>(effects->dwFillColor & 0xFFFFu);
    // Filling row by row leaves the extra words at the row ends untouched.
    for (LONG row = to.top; row < to.bottom; ++row)
        FillWords(&At(to.left, row), static_cast<std::size_t>(to.right - to.left), fill);
    return DD_OK;
}

HRESULT IDirectDrawSurface7::SetColorKey(DWORD flags, LPDDCOLORKEY key)
{
    if ((flags & DDCKEY_SRCBLT) == 0)
        return DDERR_UNSUPPORTED;
    // A null key switches keying off; the old value stays in sourceKey but BltFast no longer reads
    // it.
    hasSourceKey = key != nullptr;
    if (key != nullptr)
        sourceKey = *key;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetPixelFormat(LPDDPIXELFORMAT format)
{
    // The caller must set dwSize before the call.
    if (format == nullptr || format->dwSize != sizeof(DDPIXELFORMAT))
        return DDERR_INVALIDPARAMS;
    DescribePixelFormat(*format);
    return DD_OK;
}

ULONG IDirectDrawSurface7::Release()
{
    // The count is unsigned and a back buffer's starts at 0, so an unguarded decrement could wrap
    // to a huge value.
    if (refCount > 0)
        --refCount;
    if (refCount > 0)
        return refCount;
    // A back buffer lives as long as its chain; the primary surface frees both.
    if (chainOwner == nullptr)
        DestroySurface(this);
    else
        StandInTrace(StandInEvent::RELEASE_BACK_BUFFER);
    return 0;
}
