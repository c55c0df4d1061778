// The SDL2 backend behind the stand-in: one borderless desktop-sized window (or the screen
// saver framework's window), one of a table of present paths that put the 320 x 240 RGB565
// frame where the present core's fit says, presents paced to the display's refresh, SDL
// key-downs and quit requests turned into window messages.
#include "key_map.h"
#include "picture_layout.h"
#include "platform/backend.h"
#include "platform/present_core.h"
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

constexpr std::uint32_t FALLBACK_REFRESH_HZ = 60;
constexpr std::uint32_t MICROSECONDS_PER_SECOND = 1000000;

// One way of getting frames to the screen, as a row of operations. Each works on s_display.
struct PresentPath
{
    // Takes over presenting to the window; false, with the reason in `error` and nothing left
    // behind, when this path cannot be had there.
    bool (*open)(std::string& error);
    // Draws one frame where the fit (moved by `drift`) puts it and hands it to the screen.
    void (*present)(const FrameToShow& frame);
    // Part of the window was uncovered, and the display kept no copy of it.
    void (*exposed)();
    // The window's size changed.
    void (*resized)();
    void (*close)();
};

struct SdlDisplay
{
    SDL_Window* window = nullptr;
    // The renderer paths' renderer and streaming texture, and where the picture goes in the
    // renderer's output.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    PictureRect rendererPicture{};
    int outputWidth = 0;
    int outputHeight = 0;
    const PresentPath* path = nullptr;
    int desktopWidth = 0;
    int desktopHeight = 0;
    // The pacing, on a wrapping 32-bit clock of microseconds.
    std::uint32_t refreshPeriod = MICROSECONDS_PER_SECOND / FALLBACK_REFRESH_HZ;
    std::uint32_t lastPresent = 0;
    // A screen saver's full-screen window drifts; its clock starts when the window is taken.
    bool drifts = false;
    std::uint32_t driftStart = 0;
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

std::uint32_t Microseconds()
{
    // The truncation to 32 bits is the wrap the pacing is written for.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

std::uint32_t RefreshPeriod(int displayIndex)
{
    SDL_DisplayMode mode{};
    std::uint32_t hz = FALLBACK_REFRESH_HZ;
    if (SDL_GetDesktopDisplayMode(displayIndex, &mode) == 0 && mode.refresh_rate > 0)
        hz = static_cast<std::uint32_t>(mode.refresh_rate);
    return MICROSECONDS_PER_SECOND / hz;
}

// With a working vertical sync the present has already waited about a period, so this sleeps
// rarely and briefly; without one (or a sync that is not honoured) it keeps the loop from
// spinning a core.
void PaceToRefresh()
{
    const PaceStep step =
        PacePresent(Microseconds(), s_display.lastPresent, s_display.refreshPeriod);
    if (step.wait > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(step.wait));
    s_display.lastPresent = step.lastPresent;
}

// A screen saver's window that covers its whole display is the full-screen saver, watched for
// hours; a smaller one is a settings dialog's preview, which keeps the picture still.
bool CoversItsDisplay(SDL_Window* window)
{
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds{};
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0)
        return false;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return width >= bounds.w && height >= bounds.h;
}

void StartDrift()
{
    s_display.drifts = CoversItsDisplay(s_display.window);
    s_display.driftStart = static_cast<std::uint32_t>(SDL_GetTicks64());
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
    s_display.lastPresent = Microseconds() - s_display.refreshPeriod;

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

// The renderer paths: a streaming texture drawn at the fit's place in the renderer's output.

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

void FitRendererPicture()
{
    if (SDL_GetRendererOutputSize(s_display.renderer, &s_display.outputWidth,
                                  &s_display.outputHeight) != 0)
    {
        s_display.outputWidth = s_display.desktopWidth;
        s_display.outputHeight = s_display.desktopHeight;
    }
    s_display.rendererPicture = FitPicture(s_display.outputWidth, s_display.outputHeight);
}

void CloseRenderer()
{
    if (s_display.texture != nullptr)
        SDL_DestroyTexture(s_display.texture);
    if (s_display.renderer != nullptr)
        SDL_DestroyRenderer(s_display.renderer);
    s_display.texture = nullptr;
    s_display.renderer = nullptr;
}

// Completes a renderer just made with its streaming texture and the picture's place.
bool TakeRenderer(SDL_Renderer* renderer, std::string& error)
{
    s_display.renderer = renderer;
    if (renderer == nullptr)
    {
        error = Reason("cannot create a renderer");
        return false;
    }
    s_display.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565,
                                          SDL_TEXTUREACCESS_STREAMING, FRAME_WIDTH, FRAME_HEIGHT);
    if (s_display.texture == nullptr)
    {
        error = Reason("cannot create the 320x240 RGB565 texture");
        CloseRenderer();
        return false;
    }
    FitRendererPicture();
    return true;
}

SDL_Renderer* CreateGpuRenderer()
{
    return SDL_CreateRenderer(s_display.window, -1, SDL_RENDERER_PRESENTVSYNC);
}

// A GPU's renderer with vertical sync; refused where its OpenGL is drawn in software, which
// costs most of a core at 60 presents a second for what the window surface or shared memory
// buffers give from a table lookup and row copies.
bool OpenGpuRenderer(std::string& error)
{
    SDL_Renderer* renderer = CreateGpuRenderer();
    if (renderer != nullptr && RendererDrawsInSoftware(renderer))
    {
        SDL_DestroyRenderer(renderer);
        error = "the renderer draws in software";
        return false;
    }
    return TakeRenderer(renderer, error);
}

// The last way for the program's own window: the same renderer, drawn in software after all.
bool OpenAnyRenderer(std::string& error)
{
    if (s_display.window == nullptr)
    {
        error = Reason("cannot create the window");
        return false;
    }
    return TakeRenderer(CreateGpuRenderer(), error);
}

// For a screen saver's window that has no usable window surface.
bool OpenSoftwareRenderer(std::string& error)
{
    return TakeRenderer(SDL_CreateRenderer(s_display.window, -1, SDL_RENDERER_SOFTWARE), error);
}

void PresentWithRenderer(const FrameToShow& frame)
{
    const SDL_Rect source{0, 0, frame.width < FRAME_WIDTH ? frame.width : FRAME_WIDTH,
                          frame.height < FRAME_HEIGHT ? frame.height : FRAME_HEIGHT};
    SDL_UpdateTexture(s_display.texture, &source, frame.pixels,
                      frame.pitchPixels * static_cast<int>(sizeof(std::uint16_t)));
    // The area outside the picture is black, as the class brush is.
    SDL_SetRenderDrawColor(s_display.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s_display.renderer);
    const PictureRect place = MovePicture(
        s_display.rendererPicture, frame.Drift(s_display.outputWidth, s_display.outputHeight));
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_RenderCopy(s_display.renderer, s_display.texture, nullptr, &target);
    SDL_RenderPresent(s_display.renderer);
}

// The paths that write the pixels themselves.

bool OpenWindowSurface(std::string& error)
{
    if (WindowSurfaceOpen(s_display.window))
        return true;
    error = Reason("the window has no surface to draw into");
    return false;
}

// On Wayland, shared memory buffers on a window made anew: the one the renderer was tried on
// has OpenGL, whose surface must have no other writer. Not yet shown, the window is not seen
// to go. If the compositor has no shared memory the new window serves the renderer as well.
bool OpenWaylandPresent(std::string& error)
{
    error = "not on Wayland";
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") != 0)
        return false;
    SDL_DestroyWindow(s_display.window);
    s_display.window = CreateOwnWindow();
    error = "the compositor offers no shared memory";
    return s_display.window != nullptr && WaylandPresentOpen(s_display.window);
}

void PresentInWayland(const FrameToShow& frame)
{
    // The compositor's frame callbacks pace this path; the pacing only guards against one that
    // answers at once.
    WaylandPresentFrame(frame.pixels, frame.pitchPixels, frame.width, frame.height,
                        static_cast<int>(s_display.refreshPeriod / 1000));
}

void Unchanged() {}

// Where OpenGL is drawn in software, X11 gets the window surface (no vertical sync, paced) and
// Wayland its shared memory buffers (no window surface in SDL 2.26).
const PresentPath GPU_RENDERER{OpenGpuRenderer, PresentWithRenderer, Unchanged, FitRendererPicture,
                               CloseRenderer};
const PresentPath WINDOW_SURFACE{OpenWindowSurface, WindowSurfacePresent, WindowSurfaceExposed,
                                 Unchanged, WindowSurfaceClose};
const PresentPath WAYLAND_SHM{OpenWaylandPresent, PresentInWayland, Unchanged, Unchanged,
                              WaylandPresentClose};
const PresentPath ANY_RENDERER{OpenAnyRenderer, PresentWithRenderer, Unchanged, FitRendererPicture,
                               CloseRenderer};
const PresentPath SOFTWARE_RENDERER{OpenSoftwareRenderer, PresentWithRenderer, Unchanged,
                                    FitRendererPicture, CloseRenderer};

// Tried in order, the first that opens presents. A screen saver's window is drawn into as it
// is, at whatever size it has and gets: the framework's window need not take OpenGL.
const PresentPath* const OWN_WINDOW_PATHS[] = {&GPU_RENDERER, &WINDOW_SURFACE, &WAYLAND_SHM,
                                               &ANY_RENDERER};
const PresentPath* const HOST_WINDOW_PATHS[] = {&WINDOW_SURFACE, &SOFTWARE_RENDERER};

template <std::size_t N>
bool OpenFirstPath(const PresentPath* const (&paths)[N], std::string& error)
{
    for (const PresentPath* path : paths)
        if (path->open(error))
        {
            s_display.path = path;
            return true;
        }
    return false;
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
    const bool opened =
        foreign ? OpenFirstPath(HOST_WINDOW_PATHS, error) : OpenFirstPath(OWN_WINDOW_PATHS, error);
    if (!opened)
    {
        BackendClose();
        return false;
    }
    if (foreign)
        StartDrift();
    return true;
}

void BackendClose()
{
    if (s_display.path != nullptr)
        s_display.path->close();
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
    const FrameToShow frame{pixels,
                            pitchPixels,
                            width,
                            height,
                            s_display.drifts,
                            static_cast<std::uint32_t>(SDL_GetTicks64()) - s_display.driftStart};
    s_display.path->present(frame);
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
        if (event.type == SDL_KEYDOWN)
        {
            // Repeats too: the program treats every key-down, held or not, as a command.
            const std::uint32_t virtualKey =
                VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.mod);
            if (virtualKey != NO_KEY_MESSAGE)
                PostMessageA(window, WM_KEYDOWN, virtualKey, 0);
        }
        else if (event.type == SDL_WINDOWEVENT &&
                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        {
            // A screen saver's window follows the screen's size.
            s_display.path->resized();
            if ((SDL_GetWindowFlags(s_display.window) & SDL_WINDOW_FOREIGN) != 0)
                s_display.drifts = CoversItsDisplay(s_display.window);
        }
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
        {
            s_display.path->exposed();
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
