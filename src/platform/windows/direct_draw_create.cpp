// DirectDrawCreateEx as the program calls it on Windows: the system's function, loaded from
// ddraw.dll, with the device it makes wrapped in the screen device. Defined here under the
// platform's own name, so that the program's set-up reads the same on every platform (the
// stand-in defines it in platform/direct_draw.cpp), and the build links no ddraw import.
#include "platform/windows/screen_device.h"

#include <windows.h>

namespace
{

using CreateDevice = HRESULT(WINAPI*)(GUID*, LPVOID*, REFIID, IUnknown*);

// Only the system folder's ddraw.dll: one planted beside the program or in the current folder
// is never loaded.
CreateDevice SystemDirectDrawCreateEx()
{
    HMODULE library = LoadLibraryExA("ddraw.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr)
        return nullptr;
    // Through the generic function type that GetProcAddress's result is meant to be cast from.
    return reinterpret_cast<CreateDevice>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "DirectDrawCreateEx")));
}

} // namespace

extern "C" HRESULT WINAPI DirectDrawCreateEx(GUID* driver, LPVOID* device, REFIID iid,
                                             IUnknown* outer)
{
    if (device == nullptr)
        return DDERR_INVALIDPARAMS;
    *device = nullptr;
    static const CreateDevice create = SystemDirectDrawCreateEx();
    if (create == nullptr)
        return DDERR_GENERIC;
    const HRESULT result = create(driver, device, iid, outer);
    if (FAILED(result) || *device == nullptr || !IsEqualIID(iid, IID_IDirectDraw7))
        return result;
    IDirectDraw7* wrapped = WrapScreenDevice(static_cast<IDirectDraw7*>(*device));
    if (wrapped == nullptr)
    {
        static_cast<IDirectDraw7*>(*device)->Release();
        *device = nullptr;
        return DDERR_OUTOFMEMORY;
    }
    *device = wrapped;
    return DD_OK;
}
