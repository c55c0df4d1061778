// The stand-in's display device and surfaces: plain memory of 16-bit words, copies that are
// refused whole when they do not fit, a source colour key, colour fills and a flipping chain
// of two buffers whose shown buffer goes to the backend. The same for every backend.
#include "direct_draw.h"
#include "backend.h"
#include "stand_in.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const IID IID_IDirectDraw7 = {
    0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

StandInFaults g_standInFaults;
std::function<void(const std::string& event)> g_standInTrace;

namespace
{

void Trace(const char* event)
{
    if (g_standInTrace)
        g_standInTrace(event);
}

IDirectDrawSurface7* MakeSurface(IDirectDraw7* device, DWORD caps, int width, int height)
{
    auto* surface = new IDirectDrawSurface7;
    surface->device = device;
    surface->caps = caps;
    surface->width = width;
    surface->height = height;
    surface->pitchPixels = width + std::max(0, g_standInFaults.extraPitchPixels);
    surface->memory.assign(
        static_cast<std::size_t>(surface->pitchPixels) * static_cast<std::size_t>(height), 0);
    surface->pixels = surface->memory.data();
    ++device->liveSurfaces;
    Trace("CreateSurface");
    return surface;
}

void DestroySurface(IDirectDrawSurface7* surface)
{
    if (surface->backBuffer != nullptr)
    {
        DestroySurface(surface->backBuffer);
        surface->backBuffer = nullptr;
    }
    if (surface->device != nullptr)
        --surface->device->liveSurfaces;
    if (surface->chainOwner == nullptr)
        Trace("ReleaseSurface"); // a back buffer was traced when its holder let go of it
    delete surface;
}

// Whether the rectangle [left, right) x [top, bottom) lies wholly inside the surface.
bool FitsInside(const IDirectDrawSurface7& surface, std::int64_t left, std::int64_t top,
                std::int64_t right, std::int64_t bottom)
{
    return left >= 0 && top >= 0 && left <= right && top <= bottom && right <= surface.width &&
           bottom <= surface.height;
}

void DescribePixelFormat(DDPIXELFORMAT& format)
{
    const bool rgb555 = g_standInFaults.reportRgb555;
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = 16;
    format.dwRBitMask = rgb555 ? 0x7C00 : 0xF800;
    format.dwGBitMask = rgb555 ? 0x03E0 : 0x07E0;
    format.dwBBitMask = 0x001F;
}

// One block of words. glibc's memcpy of a frame's size takes the string-move instruction, which
// writes a back buffer that has left the cache about a tenth slower than plain vector moves.
void CopyWords(WORD* __restrict out, const WORD* __restrict in, std::size_t words)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 32 <= words; i += 32)
    {
        const auto* from = reinterpret_cast<const __m128i*>(in + i);
        auto* to = reinterpret_cast<__m128i*>(out + i);
        const __m128i a = _mm_loadu_si128(from);
        const __m128i b = _mm_loadu_si128(from + 1);
        const __m128i c = _mm_loadu_si128(from + 2);
        const __m128i d = _mm_loadu_si128(from + 3);
        _mm_storeu_si128(to, a);
        _mm_storeu_si128(to + 1, b);
        _mm_storeu_si128(to + 2, c);
        _mm_storeu_si128(to + 3, d);
    }
#endif
    std::memcpy(out + i, in + i, (words - i) * sizeof(WORD));
}

// A run of one word, eight at a time where the processor can: the sweep bar fills up to 240
// words on each of 24 rows every frame.
void FillWords(WORD* out, std::size_t words, WORD value)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i fill = _mm_set1_epi16(static_cast<short>(value));
    for (; i + 8 <= words; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), fill);
#endif
    for (; i < words; ++i)
        out[i] = value;
}

void CopyRows(const WORD* in, int inPitch, WORD* out, int outPitch, int columns, int rows)
{
    // Whole surfaces of the same shape, as in the frame's copy to the back buffer: one block.
    if (columns == inPitch && columns == outPitch)
    {
        CopyWords(out, in, static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
        return;
    }
    for (int row = 0; row < rows; ++row)
        std::memcpy(out + static_cast<std::ptrdiff_t>(row) * outPitch,
                    in + static_cast<std::ptrdiff_t>(row) * inPitch,
                    static_cast<std::size_t>(columns) * 2);
}

// Pixels whose value lies inside [low, high] leave the target as it was. Eight words at a time
// where the processor can: a glyph row is 16 words, and the read-out copies thousands a second.
void CopyKeyedRow(const WORD* __restrict from, WORD* __restrict to, int columns, WORD low,
                  WORD high)
{
    int col = 0;
#if defined(__SSE2__)
    // w lies in [low, high] exactly when w - low, taken modulo 2^16, is at most high - low.
    const __m128i lowWords = _mm_set1_epi16(static_cast<short>(low));
    const __m128i span = _mm_set1_epi16(static_cast<short>(high - low));
    const __m128i zero = _mm_setzero_si128();
    for (; col + 8 <= columns; col += 8)
    {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + col));
        auto* target = reinterpret_cast<__m128i*>(to + col);
        const __m128i keyed =
            _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(in, lowWords), span), zero);
        _mm_storeu_si128(target, _mm_or_si128(_mm_and_si128(keyed, _mm_loadu_si128(target)),
                                              _mm_andnot_si128(keyed, in)));
    }
#endif
    for (; col < columns; ++col)
        to[col] = from[col] >= low && from[col] <= high ? to[col] : from[col];
}

void CopyKeyedRows(const WORD* in, int inPitch, WORD* out, int outPitch, int columns, int rows,
                   const DDCOLORKEY& key)
{
    // A key above every 16-bit word makes nothing transparent.
    if (key.dwColorSpaceLowValue > 0xFFFF || key.dwColorSpaceLowValue > key.dwColorSpaceHighValue)
    {
        CopyRows(in, inPitch, out, outPitch, columns, rows);
        return;
    }
    const auto low = static_cast<WORD>(key.dwColorSpaceLowValue);
    const auto high = static_cast<WORD>(std::min<DWORD>(key.dwColorSpaceHighValue, 0xFFFF));
    for (int row = 0; row < rows; ++row)
        CopyKeyedRow(in + static_cast<std::ptrdiff_t>(row) * inPitch,
                     out + static_cast<std::ptrdiff_t>(row) * outPitch, columns, low, high);
}

void DescribeLockedSurface(const IDirectDrawSurface7& surface, DDSURFACEDESC2& description,
                           WORD* topLeft)
{
    description.dwFlags |=
        DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT | DDSD_CAPS;
    description.dwWidth = static_cast<DWORD>(surface.width);
    description.dwHeight = static_cast<DWORD>(surface.height);
    description.lPitch = static_cast<LONG>(surface.pitchPixels * 2);
    description.lpSurface = topLeft;
    description.ddsCaps.dwCaps = surface.caps;
    DescribePixelFormat(description.ddpfPixelFormat);
}

} // namespace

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
    Trace("CreateDevice");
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
    if (g_standInFaults.refuseDisplayMode || bitsPerPixel != 16 || width == 0 || height == 0 ||
        width > 4096 || height > 4096)
        return DDERR_UNSUPPORTED;
    modeWidth = width;
    modeHeight = height;
    modeBitsPerPixel = bitsPerPixel;
    modeSet = true;
    Trace("SetDisplayMode");
    return DD_OK;
}

HRESULT IDirectDraw7::RestoreDisplayMode()
{
    modeSet = false;
    Trace("RestoreDisplayMode");
    return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(LPDDSURFACEDESC2 description, LPDIRECTDRAWSURFACE7* surface,
                                    IUnknown*)
{
    if (description == nullptr || surface == nullptr || (description->dwFlags & DDSD_CAPS) == 0)
        return DDERR_INVALIDPARAMS;
    const DWORD caps = description->ddsCaps.dwCaps;
    if ((caps & DDSCAPS_PRIMARYSURFACE) != 0)
    {
        if (!modeSet || g_standInFaults.refusePrimarySurface)
            return DDERR_UNSUPPORTED;
        const int width = static_cast<int>(modeWidth);
        const int height = static_cast<int>(modeHeight);
        IDirectDrawSurface7* primary = MakeSurface(this, caps | DDSCAPS_FRONTBUFFER, width, height);
        const bool wantsBackBuffer = (description->dwFlags & DDSD_BACKBUFFERCOUNT) != 0 &&
                                     description->dwBackBufferCount >= 1 &&
                                     (caps & DDSCAPS_FLIP) != 0;
        if (wantsBackBuffer)
        {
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

ULONG IDirectDraw7::AddRef()
{
    return ++refCount;
}

ULONG IDirectDraw7::Release()
{
    if (--refCount > 0)
        return refCount;
    Trace(liveSurfaces == 0 ? "ReleaseDevice" : "ReleaseDeviceWithLiveSurfaces");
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
    backBuffer->AddRef();
    *attached = backBuffer;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Flip(LPDIRECTDRAWSURFACE7, DWORD)
{
    StandInBeginPassIfPending();
    if (backBuffer == nullptr)
        return DDERR_NOTFLIPPABLE;
    if (locked || backBuffer->locked)
        return DDERR_SURFACEBUSY;
    std::swap(pixels, backBuffer->pixels);
    BackendPresent(pixels, pitchPixels, width, height);
    StandInEndPass();
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Lock(LPRECT rect, LPDDSURFACEDESC2 description, DWORD, HANDLE)
{
    StandInBeginPassIfPending();
    if (description == nullptr)
        return DDERR_INVALIDPARAMS;
    if (g_standInFaults.refuseSystemMemoryLocks && (caps & DDSCAPS_SYSTEMMEMORY) != 0)
        return DDERR_SURFACELOST;
    if (locked)
        return DDERR_SURFACEBUSY;
    WORD* topLeft = pixels;
    if (rect != nullptr)
    {
        if (!FitsInside(*this, rect->left, rect->top, rect->right, rect->bottom))
            return DDERR_INVALIDRECT;
        topLeft = &At(rect->left, rect->top);
    }
    locked = true;
    DescribeLockedSurface(*this, *description, topLeft);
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
    if ((flags & DDBLTFAST_SRCCOLORKEY) != 0 && source->hasSourceKey)
        CopyKeyedRows(in, source->pitchPixels, out, pitchPixels, columns, rows, source->sourceKey);
    else
        CopyRows(in, source->pitchPixels, out, pitchPixels, columns, rows);
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7, LPRECT, DWORD flags,
                                 LPDDBLTFX effects)
{
    StandInBeginPassIfPending();
    if ((flags & DDBLT_COLORFILL) == 0 || effects == nullptr)
        return DDERR_UNSUPPORTED;
    RECT to{0, 0, width, height};
    if (destRect != nullptr)
        to = *destRect;
    if (!FitsInside(*this, to.left, to.top, to.right, to.bottom) || to.left == to.right ||
        to.top == to.bottom)
        return DDERR_INVALIDRECT;
    if (locked)
        return DDERR_SURFACEBUSY;
    const WORD fill = static_cast<WORD>(effects->dwFillColor & 0xFFFFu);
    for (LONG row = to.top; row < to.bottom; ++row)
        FillWords(&At(to.left, row), static_cast<std::size_t>(to.right - to.left), fill);
    return DD_OK;
}

HRESULT IDirectDrawSurface7::SetColorKey(DWORD flags, LPDDCOLORKEY key)
{
    if ((flags & DDCKEY_SRCBLT) == 0)
        return DDERR_UNSUPPORTED;
    hasSourceKey = key != nullptr;
    if (key != nullptr)
        sourceKey = *key;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetPixelFormat(LPDDPIXELFORMAT format)
{
    if (format == nullptr || format->dwSize != sizeof(DDPIXELFORMAT))
        return DDERR_INVALIDPARAMS;
    DescribePixelFormat(*format);
    return DD_OK;
}

ULONG IDirectDrawSurface7::AddRef()
{
    return ++refCount;
}

ULONG IDirectDrawSurface7::Release()
{
    if (refCount > 0)
        --refCount;
    if (refCount > 0)
        return refCount;
    // A back buffer lives as long as its chain; the primary surface frees both.
    if (chainOwner == nullptr)
        DestroySurface(this);
    else
        Trace("ReleaseSurface");
    return 0;
}
