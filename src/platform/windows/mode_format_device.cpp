// The device that makes 5-6-5 surfaces: every method goes to the wrapped device.
#include "mode_format_device.h"

#include <new>

namespace
{

// Wraps a DirectDraw device and passes calls on to it, but completes a surface description that
// names no pixel format as 16-bit 5-6-5 in system memory. It keeps its own reference count and
// holds one reference on the wrapped device, given up when that count reaches zero. Display mode,
// cooperative level and surfaces all live in the wrapped device; the wrapper adds no state but the
// count.
class ModeFormatDevice final : public IDirectDraw7
{
  public:
    // Takes over the caller's reference without an AddRef; the last Release here gives it back, so
    // the caller must not release `device` as well.
    explicit ModeFormatDevice(IDirectDraw7* device) : inner(device) {}

    STDMETHOD(QueryInterface)(REFIID iid, void** object) override
    {
        // Both of these answer with the wrapper, so a caller that asks for them again keeps the
        // surface completion.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDirectDraw7))
        {
            AddRef();
            *object = this;
            return S_OK;
        }
        // Other interfaces come from the wrapped device: their references count there, and calls
        // through them bypass CreateSurface below.
        return inner->QueryInterface(iid, object);
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++references; }
    STDMETHOD_(ULONG, Release)() override
    {
        // Kept in a local because `references` is gone once the object has deleted itself.
        const ULONG left = --references;
        if (left == 0)
        {
            // Must come before the delete, which ends the life of `inner` too.
            inner->Release();
            delete this;
        }
        return left;
    }

    STDMETHOD(CreateSurface)
    (LPDDSURFACEDESC2 description, LPDIRECTDRAWSURFACE7* surface, IUnknown* outer) override
    {
        // Null is tested first because the flags are read through the pointer. A description with
        // its own format goes through as it is, memory caps included.
        if (description == nullptr || (description->dwFlags & DDSD_PIXELFORMAT) != 0)
            return inner->CreateSurface(description, surface, outer);
        // Works on a copy, so the caller's description is not changed by the completion.
        DDSURFACEDESC2 inModeFormat = *description;
        // Without this flag DirectDraw ignores the format filled in below.
        inModeFormat.dwFlags |= DDSD_PIXELFORMAT;
        // The two memory caps exclude each other, so the video one is cleared before the system
        // one is set; the other caps stay as asked.
        inModeFormat.ddsCaps.dwCaps &= ~static_cast<DWORD>(DDSCAPS_VIDEOMEMORY);
        inModeFormat.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
        DDPIXELFORMAT& format = inModeFormat.ddpfPixelFormat;
        // The caller left the format unflagged, so its contents mean nothing; clearing them also
        // zeroes the alpha mask.
        format = DDPIXELFORMAT{};
        format.dwSize = sizeof(format);
        format.dwFlags = DDPF_RGB;
        format.dwRGBBitCount = 16;
        // Five, six and five bits that do not overlap: together the masks make 0xFFFF, leaving no
        // bit for alpha.
        format.dwRBitMask = 0xF800;
        format.dwGBitMask = 0x07E0;
        format.dwBBitMask = 0x001F;
        return inner->CreateSurface(&inModeFormat, surface, outer);
    }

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
    // Needs no completion: a duplicate takes its format from the surface it is made from.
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
    // Reports the real display mode, which may differ from the 5-6-5 given to surfaces.
    STDMETHOD(GetDisplayMode)(LPDDSURFACEDESC2 description) override
    {
        return inner->GetDisplayMode(description);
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
    STDMETHOD(RestoreDisplayMode)() override { return inner->RestoreDisplayMode(); }
    STDMETHOD(SetCooperativeLevel)(HWND window, DWORD flags) override
    {
        return inner->SetCooperativeLevel(window, flags);
    }
    STDMETHOD(SetDisplayMode)
    (DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags) override
    {
        return inner->SetDisplayMode(width, height, bitsPerPixel, refreshRate, flags);
    }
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
    IDirectDraw7* inner;
    // Starts at one for the creator, so a single Release with no AddRef before it destroys the
    // wrapper.
    ULONG references = 1;
};

} // namespace

IDirectDraw7* WrapInModeFormat(IDirectDraw7* device)
{
    // Gives null when memory runs out. The constructor has not run then, so the reference on
    // `device` is still the caller's to release.
    return new (std::nothrow) ModeFormatDevice(device);
}
