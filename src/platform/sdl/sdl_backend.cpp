// The SDL2 backend behind the stand-in: one borderless desktop-sized window, a 320 x 240
// RGB565 streaming texture scaled up with nearest-neighbour sampling (or, where OpenGL is drawn
// in software, the window's own surface filled directly), presents paced to the display's
// refresh, SDL key-downs and quit requests turned into window messages.
#include "key_map.h"
#include "platform/backend.h"
#include "platform/stand_in.h"
#include "screensaver.h"
#include "video_driver.h"
#include "wayland_present.h"
#include "window_surface.h"
#include "x11_host.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace
{

constexpr int FALLBACK_REFRESH_HZ = 60;

using Clock = std::chrono::steady_clock;

// How frames reach the screen.
enum class PresentPath
{
    GPU_RENDERER,      // the accelerated renderer; presents wait for vertical blank
    WINDOW_SURFACE,    // the window's own surface, filled directly; paced, no vertical sync
    SOFTWARE_RENDERER, // SDL's software renderer, for a screen saver's window without one
    WAYLAND_SHM,       // shared memory buffers on SDL's Wayland surface; paced by the compositor
};

struct SdlDisplay
{
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // On the window surface's path the renderer and its texture do not exist.
    PresentPath path = PresentPath::GPU_RENDERER;
    int desktopWidth = 0;
    int desktopHeight = 0;
    Clock::duration refreshPeriod{};
    Clock::time_point lastPresent{};
    bool presentedBefore = false;
    // The host's window is gone and the close that ends the program has been posted.
    bool closePosted = false;
};

SdlDisplay s_display;

// SDL's own text first, then ours: SDL's alone is terse ("x11 not available").
std::string Reason(const char* what)
{
    const char* detail = SDL_GetError();
    if (detail == nullptr || detail[0] == '\0')
        return what;
    return std::string(detail) + " (" + what + ")";
}

Clock::duration RefreshPeriod(int displayIndex)
{
    SDL_DisplayMode mode{};
    int hz = FALLBACK_REFRESH_HZ;
    if (SDL_GetDesktopDisplayMode(displayIndex, &mode) == 0 && mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / hz;
}

// Waits out the rest of the refresh period when the present came back early. With a working
// vertical sync the present has already waited about a period, so this sleeps rarely and
// briefly; without one (or a sync that is not honoured) it keeps the loop from spinning a core.
// The tolerance keeps a real sync that returns a little early from being pushed a whole
// refresh late.
void PaceToRefresh()
{
    const Clock::time_point now = Clock::now();
    if (s_display.presentedBefore)
    {
        const Clock::time_point due = s_display.lastPresent + s_display.refreshPeriod;
        if (now + s_display.refreshPeriod / 4 < due)
        {
            std::this_thread::sleep_until(due);
            s_display.lastPresent = due;
            return;
        }
    }
    s_display.presentedBefore = true;
    s_display.lastPresent = now;
}

// Integer multiples keep every source pixel the same square size; below one multiple the
// picture is scaled down to fit instead of being cropped.
void ChooseScaling()
{
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(s_display.renderer, &outputWidth, &outputHeight) != 0)
    {
        outputWidth = s_display.desktopWidth;
        outputHeight = s_display.desktopHeight;
    }
    const bool fits = outputWidth >= FRAME_WIDTH && outputHeight >= FRAME_HEIGHT;
    SDL_RenderSetIntegerScale(s_display.renderer, fits ? SDL_TRUE : SDL_FALSE);
    SDL_RenderSetLogicalSize(s_display.renderer, FRAME_WIDTH, FRAME_HEIGHT);
}

// Placed at (0, 0) with the desktop's size: without a window manager a smaller request would
// stay small even with the fullscreen flag. FULLSCREEN_DESKTOP never switches the display
// mode, so nothing is left behind if the program dies. In device pixels where the display has
// more than one to a window pixel (HiDPI), so that every size below is worked out in them.
SDL_Window* CreateOwnWindow()
{
    return SDL_CreateWindow("", 0, 0, s_display.desktopWidth, s_display.desktopHeight,
                            SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS |
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
}

bool OpenWindow(bool foreign, std::uint32_t screensaverWindow, std::string& error)
{
    // Nearest-neighbour scaling, so that the static stays made of crisp square specks.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    PreferPlainWindowSurfaces();
    if (!StartVideo(foreign, error))
    {
        SDL_Quit();
        return false;
    }
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
    {
        error = Reason("cannot read the desktop's size");
        SDL_Quit();
        return false;
    }
    s_display.desktopWidth = desktop.w;
    s_display.desktopHeight = desktop.h;
    s_display.refreshPeriod = RefreshPeriod(0);

    s_display.window = foreign ? OpenScreensaverWindow(screensaverWindow) : CreateOwnWindow();
    if (s_display.window == nullptr)
    {
        error = Reason("cannot create the window");
        BackendClose();
        return false;
    }
    if (foreign)
        WatchHostWindow(s_display.window);
    return true;
}

bool UseWindowSurface()
{
    if (!WindowSurfaceOpen(s_display.window))
        return false;
    s_display.path = PresentPath::WINDOW_SURFACE;
    return true;
}

// On Wayland, shared memory buffers on a window made anew: the one the renderer was tried on
// has OpenGL, whose surface must have no other writer. Not yet shown, the window is not seen
// to go. If the compositor has no shared memory the new window serves the renderer as well.
bool UseWaylandPresent()
{
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") != 0)
        return false;
    SDL_DestroyWindow(s_display.window);
    s_display.window = CreateOwnWindow();
    if (s_display.window == nullptr || !WaylandPresentOpen(s_display.window))
        return false;
    s_display.path = PresentPath::WAYLAND_SHM;
    return true;
}

// Completes a renderer path with its streaming texture and its scaling.
bool UseRenderer(PresentPath path, std::string& error)
{
    if (s_display.renderer == nullptr)
    {
        error = Reason("cannot create a renderer");
        return false;
    }
    s_display.texture = SDL_CreateTexture(s_display.renderer, SDL_PIXELFORMAT_RGB565,
                                          SDL_TEXTUREACCESS_STREAMING, FRAME_WIDTH, FRAME_HEIGHT);
    if (s_display.texture == nullptr)
    {
        error = Reason("cannot create the 320x240 RGB565 texture");
        return false;
    }
    s_display.path = path;
    ChooseScaling();
    return true;
}

// True when the renderer draws in software: SDL's software renderer, or an OpenGL one whose
// driver is a CPU rasteriser (llvmpipe, softpipe, swrast). Called right after creating the
// renderer, while its GL context is still the current one.
bool RendererDrawsInSoftware(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0)
        return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0)
        return true;
    if (std::strncmp(info.name, "opengl", 6) != 0 || SDL_GL_GetCurrentContext() == nullptr)
        return false;
    using GetStringFunction = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetStringFunction>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr)
        return false;
    const auto* name = reinterpret_cast<const char*>(getString(GL_RENDERER));
    if (name == nullptr)
        return false;
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (SDL_strcasestr(name, rasteriser) != nullptr)
            return true;
    return false;
}

SDL_Renderer* CreateGpuRenderer()
{
    return SDL_CreateRenderer(s_display.window, -1, SDL_RENDERER_PRESENTVSYNC);
}

// A screen saver's window is drawn into as it is, at whatever size it has and gets, through
// its window surface or else the software renderer: the framework's window need not be able to
// take OpenGL. The program's own window keeps the GPU renderer and its vertical sync, unless
// that renderer draws in software (Mesa's llvmpipe on a virtual or GPU-less display), which
// costs most of a core at 60 presents a second for a picture that the window surface (on X11)
// or shared memory buffers (on Wayland, which has no window surface in SDL 2.26) get from a
// table lookup and row copies, at any size, shrunk ones included.
bool OpenPresentPath(bool foreign, std::string& error)
{
    if (foreign)
    {
        if (UseWindowSurface())
            return true;
        s_display.renderer = SDL_CreateRenderer(s_display.window, -1, SDL_RENDERER_SOFTWARE);
        return UseRenderer(PresentPath::SOFTWARE_RENDERER, error);
    }
    s_display.renderer = CreateGpuRenderer();
    if (s_display.renderer == nullptr || RendererDrawsInSoftware(s_display.renderer))
    {
        if (s_display.renderer != nullptr)
            SDL_DestroyRenderer(s_display.renderer);
        s_display.renderer = nullptr;
        if (UseWindowSurface() || UseWaylandPresent())
            return true;
        if (s_display.window == nullptr)
        {
            error = Reason("cannot create the window");
            return false;
        }
        s_display.renderer = CreateGpuRenderer();
    }
    return UseRenderer(PresentPath::GPU_RENDERER, error);
}

} // namespace

bool BackendOpen(std::string& error)
{
    std::uint32_t screensaverWindow = 0;
    const ScreensaverRequest screensaver = ScreensaverRequested(screensaverWindow, error);
    if (screensaver == ScreensaverRequest::INVALID)
        return false;
    const bool foreign = screensaver == ScreensaverRequest::WINDOW;
    if (foreign)
    {
        if (!HostWindowUsable(screensaverWindow, error))
            return false;
        AllowScreensaver();
        // The framework ends a display mode with SIGTERM and destroys its window at once: the
        // signal's own action ends the program before it can draw into a window that is gone,
        // as it ends every other display mode.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }
    InstallXErrorHandlers(foreign ? screensaverWindow : 0);
    if (!OpenWindow(foreign, screensaverWindow, error))
        return false;
    if (!OpenPresentPath(foreign, error))
    {
        BackendClose();
        return false;
    }
    return true;
}

void BackendClose()
{
    if (s_display.path == PresentPath::WINDOW_SURFACE)
        WindowSurfaceClose();
    if (s_display.path == PresentPath::WAYLAND_SHM)
        WaylandPresentClose();
    if (s_display.texture != nullptr)
        SDL_DestroyTexture(s_display.texture);
    if (s_display.renderer != nullptr)
        SDL_DestroyRenderer(s_display.renderer);
    if (s_display.window != nullptr)
        SDL_DestroyWindow(s_display.window);
    s_display = SdlDisplay{};
    SDL_Quit();
}

void BackendDesktopSize(int& width, int& height)
{
    width = s_display.desktopWidth;
    height = s_display.desktopHeight;
}

void BackendShowWindow(const char* title)
{
    // A screen saver's window belongs to the framework, which has mapped it already.
    if ((SDL_GetWindowFlags(s_display.window) & SDL_WINDOW_FOREIGN) != 0)
        return;
    SDL_SetWindowTitle(s_display.window, title);
    SDL_ShowWindow(s_display.window);
    SDL_RaiseWindow(s_display.window);
}

void BackendShowCursor(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void BackendBeginPass() {}

void BackendPresent(const std::uint16_t* pixels, int pitchPixels, int width, int height)
{
    // The host's window is gone: nothing is left to draw into while the program winds down.
    if (HostWindowGone())
        return;
    if (s_display.path == PresentPath::WINDOW_SURFACE)
    {
        // No vertical sync on this path: the pacing alone holds it to the refresh rate.
        WindowSurfacePresent(pixels, pitchPixels, width, height);
        PaceToRefresh();
        return;
    }
    if (s_display.path == PresentPath::WAYLAND_SHM)
    {
        // The compositor's frame callbacks pace this path; the pacing only guards against one
        // that answers at once.
        WaylandPresentFrame(pixels, pitchPixels, width, height,
                            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 s_display.refreshPeriod)
                                                 .count()));
        PaceToRefresh();
        return;
    }
    const SDL_Rect source{0, 0, width < FRAME_WIDTH ? width : FRAME_WIDTH,
                          height < FRAME_HEIGHT ? height : FRAME_HEIGHT};
    SDL_UpdateTexture(s_display.texture, &source, pixels,
                      pitchPixels * static_cast<int>(sizeof(std::uint16_t)));
    // The area outside the logical 320 x 240 picture is black, as the class brush is.
    SDL_SetRenderDrawColor(s_display.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s_display.renderer);
    SDL_RenderCopy(s_display.renderer, s_display.texture, nullptr, nullptr);
    SDL_RenderPresent(s_display.renderer);
    PaceToRefresh();
}

void BackendPumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        HWND window = StandInMainWindow();
        if (window == nullptr)
            continue;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
            s_display.renderer != nullptr)
        {
            // A screen saver's window follows the screen's size; the window surface re-fits by
            // itself when SDL hands it a new surface.
            ChooseScaling();
        }
        if (event.type == SDL_KEYDOWN)
        {
            // Repeats too: the program treats every key-down, held or not, as a command.
            const std::uint32_t virtualKey =
                VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.mod);
            if (virtualKey != NO_KEY_MESSAGE)
                PostMessageA(window, WM_KEYDOWN, virtualKey, 0);
        }
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED &&
                 s_display.path == PresentPath::WINDOW_SURFACE)
        {
            // The X server keeps no copy of the bars; the next present sends them again.
            WindowSurfaceExposed();
        }
        else if (event.type == SDL_QUIT)
        {
            // The close button, SIGINT and SIGTERM: the window is closed as on Windows, whose
            // destruction ends the program with code 0.
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
    }
    // The host destroyed its window: it is done with the display mode, and the program ends as
    // if its own window had been closed, with code 0.
    if (HostWindowGone() && !s_display.closePosted && StandInMainWindow() != nullptr)
    {
        s_display.closePosted = true;
        PostMessageA(StandInMainWindow(), WM_CLOSE, 0, 0);
    }
}

bool BackendRunOver()
{
    return false;
}

std::uint32_t BackendMilliseconds()
{
    // timeGetTime is a 32-bit count that wraps; the truncation is that wrap.
    return static_cast<std::uint32_t>(SDL_GetTicks64());
}

std::int64_t BackendCalendarSeconds()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

bool BackendLogsMessageBox()
{
    return false;
}

void BackendMessageBox(const char* text, const char* caption)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, s_display.window);
}
