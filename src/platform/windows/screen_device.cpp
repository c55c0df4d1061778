// The device behind the program's DirectDrawCreateEx: every method goes to the system's device
// but those that choose between the exclusive mode and the window.
#include "screen_device.h"

#include "platform/windows/primary_surface.h"
#include "platform/windows/window_screen.h"

#include <new>

namespace
{

// Stands between the program and the system's DirectDraw device and settles in SetDisplayMode
// whether the picture goes to the exclusive mode or to a window. The order of calls matters:
// SetCooperativeLevel stores the window that SetDisplayMode may fall back on, and that fallback
// sets inWindow and the mode's size, which GetDisplayMode, RestoreDisplayMode and CreateSurface go
// by. The primary surface therefore has to be created after the mode is set. Nothing clears
// inWindow again, so a window once chosen holds for the device's life.
DDPIXELFORMAT Rgb565()
{
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(format);
    format.dwFlags = DDPF_RGB;
    format.dwRGBBitCount = 16;
    // Red has the top 5 bits, green the middle 6, blue the low 5: full red is 0xF800, and white,
    // all three together, 0xFFFF. DrawPicture hands GDI the same three masks, so a change here
    // must be made there too, or the window's colours come out wrong.
    format.dwRBitMask = 0xF800;
    format.dwGBitMask = 0x07E0;
    format.dwBBitMask = 0x001F;
    return format;
}

// The caps count only where DDSD_CAPS says they are filled in, hence the order of the tests. A
// null description is no primary, and so ends up with the system's device, which answers for it.
bool AsksForPrimary(const DDSURFACEDESC2* description)
{
    return description != nullptr && (description->dwFlags & DDSD_CAPS) != 0 &&
           (description->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) != 0;
}

class ScreenDevice final : public IDirectDraw7
{
  public:
    explicit ScreenDevice(IDirectDraw7* device) : inner(device) {}

    STDMETHOD(QueryInterface)(REFIID iid, void** object) override
    {
        // The device interface is kept here so that the caller's later SetDisplayMode and
        // CreateSurface calls still pass through this class.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDirectDraw7))
        {
            AddRef();
            *object = this;
            return S_OK;
        }
        return inner->QueryInterface(iid, object);
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++references; }
    STDMETHOD_(ULONG, Release)() override
    {
        const ULONG left = --references;
        if (left == 0)
        {
            inner->Release();
            delete this;
        }
        return left;
    }

    STDMETHOD(SetCooperativeLevel)(HWND window, DWORD flags) override
    {
        // Stored before the call and whatever its result, as SetDisplayMode needs it both to lower
        // the level and to open the window.
        screenWindow = window;
        // Replaces the caller's flags as a whole, so that none that belong with the exclusive
        // level remain beside the normal one.
        if (!DisplayModeMayChange())
            flags = DDSCL_NORMAL;
        return inner->SetCooperativeLevel(window, flags);
    }

    STDMETHOD(SetDisplayMode)
    (DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags) override
    {
        // The answer where the mode is not even tried. If the window cannot be used either, the
        // caller gets this or the system's own error.
        HRESULT result = DDERR_UNSUPPORTED;
        if (DisplayModeMayChange())
        {
            result = inner->SetDisplayMode(width, height, bitsPerPixel, refreshRate, flags);
            if (SUCCEEDED(result))
                return result;
            // Back to the normal level, at which GDI may draw into the window.
            if (FAILED(inner->SetCooperativeLevel(screenWindow, DDSCL_NORMAL)))
                return result;
        }
        // The window shows pictures of 5-6-5 words alone.
        if (bitsPerPixel != 16 || !OpenWindowScreen(screenWindow))
            return result;
        // Set only once the window is open: after a failed call the device goes on answering as
        // the system's does.
        inWindow = true;
        modeWidth = width;
        modeHeight = height;
        return DD_OK;
    }

    STDMETHOD(GetDisplayMode)(LPDDSURFACEDESC2 description) override
    {
        if (!inWindow || description == nullptr)
            return inner->GetDisplayMode(description);
        // The next line wipes the whole structure, so the caller's size is kept aside and put
        // back.
        const DWORD size = description->dwSize;
        *description = DDSURFACEDESC2{};
        description->dwSize = size;
        // No refresh rate is flagged, so the zero in that field is not taken for an answer.
        description->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
        description->dwWidth = modeWidth;
        description->dwHeight = modeHeight;
        // Two bytes to a word: a width of 320 gives 640. This describes the mode; the pitch of a
        // real surface comes from its Lock.
        description->lPitch = static_cast<LONG>(modeWidth * 2);
        description->ddpfPixelFormat = Rgb565();
        return DD_OK;
    }

    STDMETHOD(RestoreDisplayMode)() override
    {
        return inWindow ? DD_OK : inner->RestoreDisplayMode();
    }

    STDMETHOD(CreateSurface)
    (LPDDSURFACEDESC2 description, LPDIRECTDRAWSURFACE7* surface, IUnknown* outer) override
    {
        // Checked first, because both ways of making a primary write through this pointer.
        if (surface == nullptr)
            return DDERR_INVALIDPARAMS;
        // Comes before the pixel format is filled in, so a primary's description is never altered.
        // In the window the caller's description and outer are dropped, as a plain off-screen
        // surface takes the place of the flipping chain.
        if (AsksForPrimary(description))
            return inWindow ? CreateWindowPrimary(surface)
                            : CreatePacedPrimary(description, surface, outer);
        if (!inWindow || description == nullptr || (description->dwFlags & DDSD_PIXELFORMAT) != 0)
            return inner->CreateSurface(description, surface, outer);
        // Worked on as a copy, leaving the caller's description as it was for further use.
        DDSURFACEDESC2 inModeFormat = *description;
        inModeFormat.dwFlags |= DDSD_PIXELFORMAT;
        // The two memory flags exclude each other, so one is cleared before the other is set:
        // OFFSCREENPLAIN with VIDEOMEMORY becomes OFFSCREENPLAIN with SYSTEMMEMORY.
        inModeFormat.ddsCaps.dwCaps &= ~static_cast<DWORD>(DDSCAPS_VIDEOMEMORY);
        inModeFormat.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
        inModeFormat.ddpfPixelFormat = Rgb565();
        return inner->CreateSurface(&inModeFormat, surface, outer);
    }

    // The calls from here on do not look at inWindow. In the window they still tell of the
    // system's display: EnumDisplayModes lists its modes, not the one answered for here.
    STDMETHOD(Compact)() override { return inner->Compact(); }
    STDMETHOD(CreateClipper)(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) override
    {
        return inner->CreateClipper(flags, clipper, outer);
    }
    STDMETHOD(CreatePalette)
    (DWORD flags, LPPALETTEENTRY colours, LPDIRECTDRAWPALETTE* palette, IUnknown* outer) override
    {
        return inner->CreatePalette(flags, colours, palette, outer);
    }
    STDMETHOD(DuplicateSurface)
    (LPDIRECTDRAWSURFACE7 surface, LPDIRECTDRAWSURFACE7* duplicate) override
    {
        return inner->DuplicateSurface(surface, duplicate);
    }
    STDMETHOD(EnumDisplayModes)
    (DWORD flags, LPDDSURFACEDESC2 description, LPVOID context,
     LPDDENUMMODESCALLBACK2 callback) override
    {
        return inner->EnumDisplayModes(flags, description, context, callback);
    }
    STDMETHOD(EnumSurfaces)
    (DWORD flags, LPDDSURFACEDESC2 description, LPVOID context,
     LPDDENUMSURFACESCALLBACK7 callback) override
    {
        return inner->EnumSurfaces(flags, description, context, callback);
    }
    STDMETHOD(FlipToGDISurface)() override { return inner->FlipToGDISurface(); }
    STDMETHOD(GetCaps)(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) override
    {
        return inner->GetCaps(driverCaps, emulationCaps);
    }
    STDMETHOD(GetFourCCCodes)(LPDWORD count, LPDWORD codes) override
    {
        return inner->GetFourCCCodes(count, codes);
    }
    STDMETHOD(GetGDISurface)(LPDIRECTDRAWSURFACE7* surface) override
    {
        return inner->GetGDISurface(surface);
    }
    STDMETHOD(GetMonitorFrequency)(LPDWORD frequency) override
    {
        return inner->GetMonitorFrequency(frequency);
    }
    STDMETHOD(GetScanLine)(LPDWORD line) override { return inner->GetScanLine(line); }
    STDMETHOD(GetVerticalBlankStatus)(WINBOOL* inBlank) override
    {
        return inner->GetVerticalBlankStatus(inBlank);
    }
    STDMETHOD(Initialize)(GUID* driver) override { return inner->Initialize(driver); }
    STDMETHOD(WaitForVerticalBlank)(DWORD flags, HANDLE event) override
    {
        return inner->WaitForVerticalBlank(flags, event);
    }
    STDMETHOD(GetAvailableVidMem)(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) override
    {
        return inner->GetAvailableVidMem(caps, total, free);
    }
    STDMETHOD(GetSurfaceFromDC)(HDC dc, LPDIRECTDRAWSURFACE7* surface) override
    {
        return inner->GetSurfaceFromDC(dc, surface);
    }
    STDMETHOD(RestoreAllSurfaces)() override { return inner->RestoreAllSurfaces(); }
    STDMETHOD(TestCooperativeLevel)() override { return inner->TestCooperativeLevel(); }
    STDMETHOD(GetDeviceIdentifier)(LPDDDEVICEIDENTIFIER2 identifier, DWORD flags) override
    {
        return inner->GetDeviceIdentifier(identifier, flags);
    }
    STDMETHOD(StartModeTest)(LPSIZE modes, DWORD count, DWORD flags) override
    {
        return inner->StartModeTest(modes, count, flags);
    }
    STDMETHOD(EvaluateMode)(DWORD flags, DWORD* timeout) override
    {
        return inner->EvaluateMode(flags, timeout);
    }

  private:
    // Gives the caller the front `wrapped`, or where it could not be made, lets `inside` go.
    static HRESULT Hand(IDirectDrawSurface7* wrapped, IDirectDrawSurface7* inside,
                        LPDIRECTDRAWSURFACE7* surface)
    {
        // No front means that nothing took over the reference to `inside`; it would leak if it
        // were not released here. The caller's pointer is not written in that case.
        if (wrapped == nullptr)
        {
            inside->Release();
            return DDERR_OUTOFMEMORY;
        }
        *surface = wrapped;
        return DD_OK;
    }

    // The system's primary with its back buffer, its flip paced.
    HRESULT CreatePacedPrimary(LPDDSURFACEDESC2 description, LPDIRECTDRAWSURFACE7* surface,
                               IUnknown* outer)
    {
        // Received in a local, so that the bare system surface never reaches the caller if
        // wrapping fails.
        IDirectDrawSurface7* primary = nullptr;
        const HRESULT result = inner->CreateSurface(description, &primary, outer);
        // Success without a surface is turned into an error, since the caller would otherwise use
        // a pointer that was never set.
        if (FAILED(result) || primary == nullptr)
            return FAILED(result) ? result : DDERR_GENERIC;
        return Hand(WrapPacedPrimary(primary), primary, surface);
    }

    // A back buffer of the mode's size in system memory, where GDI reads it, behind a front
    // that draws it into the window.
    HRESULT CreateWindowPrimary(LPDIRECTDRAWSURFACE7* surface)
    {
        DDSURFACEDESC2 description{};
        description.dwSize = sizeof(description);
        description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
        description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        // The size SetDisplayMode recorded. It is known here, because CreateSurface comes this way
        // only when inWindow is set.
        description.dwWidth = modeWidth;
        description.dwHeight = modeHeight;
        description.ddpfPixelFormat = Rgb565();
        IDirectDrawSurface7* backBuffer = nullptr;
        const HRESULT result = inner->CreateSurface(&description, &backBuffer, nullptr);
        if (FAILED(result) || backBuffer == nullptr)
            return FAILED(result) ? result : DDERR_GENERIC;
        return Hand(WrapWindowPrimary(backBuffer), backBuffer, surface);
    }

    IDirectDraw7* inner;
    ULONG references = 1;
    // The window last given to SetCooperativeLevel; null until then, and OpenWindowScreen refuses
    // null.
    HWND screenWindow = nullptr;
    bool inWindow = false;
    // Both sizes are zero until the window is chosen, and are read only after that.
    DWORD modeWidth = 0;
    DWORD modeHeight = 0;
};

} // namespace

// On null the reference to `device` has not changed hands; DirectDrawCreateEx then releases it
// itself.
IDirectDraw7* WrapScreenDevice(IDirectDraw7* device)
{
    return new (std::nothrow) ScreenDevice(device);
}
