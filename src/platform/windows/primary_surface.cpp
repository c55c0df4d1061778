// The two fronts of the primary surface: the exclusive mode's and the window's.
#include "primary_surface.h"

#include "platform/windows/present_pacing.h"
#include "platform/windows/window_screen.h"

#include <new>

namespace
{

// Puts a front before a DirectDraw surface: it keeps its own identity and reference count, paces
// Flip and decides which back buffer is handed out, while the rest is passed on to inner. The two
// functions at the end choose between the exclusive mode and the window through inWindow, which no
// method changes afterwards. In the exclusive mode the caller draws on the system's attached back
// buffer and flips the chain. In the window inner is itself the back buffer, so the caller draws
// straight into it and Flip copies it to the screen.
class PrimarySurface final : public IDirectDrawSurface7
{
  public:
    // `inner` is the system's primary surface, or the window's back buffer.
    PrimarySurface(IDirectDrawSurface7* surface, bool showsInWindow)
        : inner(surface), inWindow(showsInWindow)
    {
    }

    STDMETHOD(QueryInterface)(REFIID iid, void** object) override
    {
        // Answered here because inner would return its own pointer, and a caller holding that one
        // would flip past the front. Any other interface comes from inner and is counted there.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDirectDrawSurface7))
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
        // Copied out first, because the member is gone once the object deletes itself. The count
        // starts at 1; a QueryInterface makes it 2, and two calls here then return 1 and 0.
        const ULONG left = --references;
        if (left == 0)
        {
            // Gives back the one reference taken over at construction. A back buffer that the
            // caller still holds from GetAttachedSurface outlives the front, having a reference of
            // its own.
            inner->Release();
            delete this;
        }
        return left;
    }

    STDMETHOD(Flip)(LPDIRECTDRAWSURFACE7 target, DWORD flags) override
    {
        // Stays DD_OK in the window, since PresentInWindow reports nothing. The target and flags
        // go unused there: there is no chain to choose a buffer from.
        HRESULT result = DD_OK;
        if (inWindow)
            PresentInWindow(inner);
        else
            result = inner->Flip(target, flags);
        // Comes after the present in both cases, and after a failed flip too, so a loop that keeps
        // flipping is still held to the refresh period.
        PaceAfterPresent();
        return result;
    }

    STDMETHOD(GetAttachedSurface)(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* attached) override
    {
        // The system's primary has a real attached back buffer; only the window's has to be
        // answered for here.
        if (!inWindow)
            return inner->GetAttachedSurface(caps, attached);
        if (caps == nullptr || attached == nullptr)
            return DDERR_INVALIDPARAMS;
        // Tests this one bit, so a request that combines it with other caps also succeeds. On
        // either error the caller's pointer is left unwritten.
        if ((caps->dwCaps & DDSCAPS_BACKBUFFER) == 0)
            return DDERR_NOTFOUND;
        // The caller releases what it gets, as COM requires; without this its Release would use up
        // the front's own reference.
        inner->AddRef();
        *attached = inner;
        return DD_OK;
    }

    STDMETHOD(AddAttachedSurface)(LPDIRECTDRAWSURFACE7 attached) override
    {
        return inner->AddAttachedSurface(attached);
    }
    STDMETHOD(AddOverlayDirtyRect)(LPRECT rect) override
    {
        return inner->AddOverlayDirtyRect(rect);
    }
    // From here on calls go to inner unchanged. In the window that is the back buffer, so a Blt or
    // Lock on the primary alters the picture the next Flip shows, not the window at once.
    STDMETHOD(Blt)
    (LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags,
     LPDDBLTFX effects) override
    {
        return inner->Blt(destRect, source, sourceRect, flags, effects);
    }
    STDMETHOD(BltBatch)(LPDDBLTBATCH bltBatch, DWORD count, DWORD flags) override
    {
        return inner->BltBatch(bltBatch, count, flags);
    }
    STDMETHOD(BltFast)
    (DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags) override
    {
        return inner->BltFast(x, y, source, sourceRect, flags);
    }
    STDMETHOD(DeleteAttachedSurface)(DWORD flags, LPDIRECTDRAWSURFACE7 attached) override
    {
        return inner->DeleteAttachedSurface(flags, attached);
    }
    STDMETHOD(EnumAttachedSurfaces)(LPVOID context, LPDDENUMSURFACESCALLBACK7 callback) override
    {
        return inner->EnumAttachedSurfaces(context, callback);
    }
    STDMETHOD(EnumOverlayZOrders)
    (DWORD flags, LPVOID context, LPDDENUMSURFACESCALLBACK7 callback) override
    {
        return inner->EnumOverlayZOrders(flags, context, callback);
    }
    STDMETHOD(GetBltStatus)(DWORD flags) override { return inner->GetBltStatus(flags); }
    STDMETHOD(GetCaps)(LPDDSCAPS2 caps) override { return inner->GetCaps(caps); }
    STDMETHOD(GetClipper)(LPDIRECTDRAWCLIPPER* clipper) override
    {
        return inner->GetClipper(clipper);
    }
    STDMETHOD(GetColorKey)(DWORD flags, LPDDCOLORKEY key) override
    {
        return inner->GetColorKey(flags, key);
    }
    STDMETHOD(GetDC)(HDC* dc) override { return inner->GetDC(dc); }
    STDMETHOD(GetFlipStatus)(DWORD flags) override { return inner->GetFlipStatus(flags); }
    STDMETHOD(GetOverlayPosition)(LPLONG x, LPLONG y) override
    {
        return inner->GetOverlayPosition(x, y);
    }
    STDMETHOD(GetPalette)(LPDIRECTDRAWPALETTE* palette) override
    {
        return inner->GetPalette(palette);
    }
    STDMETHOD(GetPixelFormat)(LPDDPIXELFORMAT pixelFormat) override
    {
        return inner->GetPixelFormat(pixelFormat);
    }
    STDMETHOD(GetSurfaceDesc)(LPDDSURFACEDESC2 description) override
    {
        return inner->GetSurfaceDesc(description);
    }
    STDMETHOD(Initialize)(LPDIRECTDRAW device, LPDDSURFACEDESC2 description) override
    {
        return inner->Initialize(device, description);
    }
    STDMETHOD(IsLost)() override { return inner->IsLost(); }
    STDMETHOD(Lock)
    (LPRECT destRect, LPDDSURFACEDESC2 description, DWORD flags, HANDLE event) override
    {
        return inner->Lock(destRect, description, flags, event);
    }
    STDMETHOD(ReleaseDC)(HDC dc) override { return inner->ReleaseDC(dc); }
    STDMETHOD(Restore)() override { return inner->Restore(); }
    STDMETHOD(SetClipper)(LPDIRECTDRAWCLIPPER clipper) override
    {
        return inner->SetClipper(clipper);
    }
    STDMETHOD(SetColorKey)(DWORD flags, LPDDCOLORKEY key) override
    {
        return inner->SetColorKey(flags, key);
    }
    STDMETHOD(SetOverlayPosition)(LONG x, LONG y) override
    {
        return inner->SetOverlayPosition(x, y);
    }
    STDMETHOD(SetPalette)(LPDIRECTDRAWPALETTE palette) override
    {
        return inner->SetPalette(palette);
    }
    STDMETHOD(Unlock)(LPRECT rect) override { return inner->Unlock(rect); }
    STDMETHOD(UpdateOverlay)
    (LPRECT sourceRect, LPDIRECTDRAWSURFACE7 destSurface, LPRECT destRect, DWORD flags,
     LPDDOVERLAYFX overlayFx) override
    {
        return inner->UpdateOverlay(sourceRect, destSurface, destRect, flags, overlayFx);
    }
    STDMETHOD(UpdateOverlayDisplay)(DWORD flags) override
    {
        return inner->UpdateOverlayDisplay(flags);
    }
    STDMETHOD(UpdateOverlayZOrder)(DWORD flags, LPDIRECTDRAWSURFACE7 reference) override
    {
        return inner->UpdateOverlayZOrder(flags, reference);
    }
    STDMETHOD(GetDDInterface)(LPVOID* device) override { return inner->GetDDInterface(device); }
    STDMETHOD(PageLock)(DWORD flags) override { return inner->PageLock(flags); }
    STDMETHOD(PageUnlock)(DWORD flags) override { return inner->PageUnlock(flags); }
    STDMETHOD(SetSurfaceDesc)(LPDDSURFACEDESC2 description, DWORD flags) override
    {
        return inner->SetSurfaceDesc(description, flags);
    }
    STDMETHOD(SetPrivateData)(REFGUID tag, LPVOID data, DWORD size, DWORD flags) override
    {
        return inner->SetPrivateData(tag, data, size, flags);
    }
    STDMETHOD(GetPrivateData)(REFGUID tag, LPVOID buffer, LPDWORD bufferSize) override
    {
        return inner->GetPrivateData(tag, buffer, bufferSize);
    }
    STDMETHOD(FreePrivateData)(REFGUID tag) override { return inner->FreePrivateData(tag); }
    STDMETHOD(GetUniquenessValue)(LPDWORD value) override
    {
        return inner->GetUniquenessValue(value);
    }
    STDMETHOD(ChangeUniquenessValue)() override { return inner->ChangeUniquenessValue(); }
    STDMETHOD(SetPriority)(DWORD priority) override { return inner->SetPriority(priority); }
    STDMETHOD(GetPriority)(LPDWORD priority) override { return inner->GetPriority(priority); }
    STDMETHOD(SetLOD)(DWORD lod) override { return inner->SetLOD(lod); }
    STDMETHOD(GetLOD)(LPDWORD lod) override { return inner->GetLOD(lod); }

  private:
    // One reference is owned. It must not be null: the methods use it without a check.
    IDirectDrawSurface7* inner;
    bool inWindow;
    // Starts at 1 for the pointer the wrapping function returns, so its caller adds none.
    ULONG references = 1;
};

} // namespace

// A null result means that no front took the reference over: `primary` still belongs to the
// caller, which has to release it.
IDirectDrawSurface7* WrapPacedPrimary(IDirectDrawSurface7* primary)
{
    return new (std::nothrow) PrimarySurface(primary, false);
}

// No system primary stands behind this front. The flag must be true here, since inner is a lone
// off-screen surface with no chain for its own Flip to turn.
IDirectDrawSurface7* WrapWindowPrimary(IDirectDrawSurface7* backBuffer)
{
    return new (std::nothrow) PrimarySurface(backBuffer, true);
}
