// Shared-memory presents on Wayland: a registry, the wl_shm global, frame callbacks and buffer
// releases all live on an event queue of this module's own, so that SDL's event pump never
// dispatches them and this module can wait for them without running SDL's handlers. Events
// for SDL that are read meanwhile stay on SDL's queue for its next pump.
#include "wayland_present.h"

#include "picture_layout.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstddef>
#include <cstring>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int BUFFER_COUNT = 2;
constexpr int BYTES_PER_PIXEL = 4;

struct ShmBuffer
{
    wl_buffer* buffer = nullptr;
    // The buffer's memory as a surface, so that the picture is drawn as into a window surface.
    SDL_Surface* surface = nullptr;
    PictureLayout layout;
    // Attached and not yet given back by the compositor: its pixels must not change.
    bool busy = false;
    // Never committed: its first commit sends it whole, later ones only the picture.
    bool fresh = true;
};

struct WaylandState
{
    SDL_Window* window = nullptr;
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    // SDL's display and surface as seen from this module's queue.
    wl_display* displayOnQueue = nullptr;
    wl_surface* surface = nullptr;
    wl_registry* registry = nullptr;
    wl_shm* shm = nullptr;
    // The buffers' memory, all of them in one pool.
    int memoryFile = -1;
    void* memory = nullptr;
    std::size_t memorySize = 0;
    wl_shm_pool* pool = nullptr;
    ShmBuffer buffers[BUFFER_COUNT];
    int width = 0;
    int height = 0;
    int bufferScale = 1;
    // Damage in buffer pixels needs version 4 of the surface; before it, in window pixels.
    bool damageInBuffer = false;
    wl_callback* frame = nullptr;
};

WaylandState s_wayland;

void OnGlobal(void* /*data*/, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t /*version*/)
{
    if (s_wayland.shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0)
        s_wayland.shm =
            static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void OnGlobalRemoved(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener REGISTRY_LISTENER{OnGlobal, OnGlobalRemoved};

void OnRelease(void* data, wl_buffer* /*buffer*/)
{
    static_cast<ShmBuffer*>(data)->busy = false;
}

const wl_buffer_listener BUFFER_LISTENER{OnRelease};

void OnFrameDone(void* /*data*/, wl_callback* callback, std::uint32_t /*time*/)
{
    wl_callback_destroy(callback);
    s_wayland.frame = nullptr;
}

const wl_callback_listener FRAME_LISTENER{OnFrameDone};

// Reads the connection and dispatches this module's queue until `done` holds or the deadline
// passes. Returns whether `done` holds.
template <typename Done> bool WaitFor(Done done, Clock::time_point deadline)
{
    wl_display* display = s_wayland.display;
    while (!done())
    {
        if (wl_display_prepare_read_queue(display, s_wayland.queue) != 0)
        {
            wl_display_dispatch_queue_pending(display, s_wayland.queue);
            continue;
        }
        wl_display_flush(display);
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{wl_display_get_fd(display), POLLIN, 0};
        if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0 ||
            (ready.revents & POLLIN) == 0)
        {
            wl_display_cancel_read(display);
            if (left <= 0 || (ready.revents & (POLLERR | POLLHUP)) != 0)
                return done();
            continue;
        }
        if (wl_display_read_events(display) != 0)
            return false;
        wl_display_dispatch_queue_pending(display, s_wayland.queue);
    }
    return true;
}

void FreeBuffers()
{
    for (ShmBuffer& buffer : s_wayland.buffers)
    {
        if (buffer.surface != nullptr)
            SDL_FreeSurface(buffer.surface);
        // Destroying a buffer the compositor still holds is allowed as long as its memory is
        // left as it is, which unmapping our view of it does.
        if (buffer.buffer != nullptr)
            wl_buffer_destroy(buffer.buffer);
        buffer = ShmBuffer{};
    }
    if (s_wayland.pool != nullptr)
        wl_shm_pool_destroy(s_wayland.pool);
    if (s_wayland.memory != nullptr)
        munmap(s_wayland.memory, s_wayland.memorySize);
    if (s_wayland.memoryFile >= 0)
        close(s_wayland.memoryFile);
    s_wayland.pool = nullptr;
    s_wayland.memory = nullptr;
    s_wayland.memorySize = 0;
    s_wayland.memoryFile = -1;
    s_wayland.width = 0;
    s_wayland.height = 0;
}

// Buffers of `width` x `height` device pixels, laid out and blackened, with the surface told
// how many device pixels a window pixel has. Returns false with nothing made if that fails.
bool MakeBuffers(int width, int height, int bufferScale)
{
    const int stride = width * BYTES_PER_PIXEL;
    const std::size_t bufferBytes =
        static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    s_wayland.memorySize = bufferBytes * BUFFER_COUNT;
    s_wayland.memoryFile = memfd_create("tvstatic-frames", MFD_CLOEXEC);
    if (s_wayland.memoryFile < 0 ||
        ftruncate(s_wayland.memoryFile, static_cast<off_t>(s_wayland.memorySize)) != 0)
    {
        FreeBuffers();
        return false;
    }
    void* memory = mmap(nullptr, s_wayland.memorySize, PROT_READ | PROT_WRITE, MAP_SHARED,
                        s_wayland.memoryFile, 0);
    if (memory == MAP_FAILED)
    {
        FreeBuffers();
        return false;
    }
    s_wayland.memory = memory;
    s_wayland.pool = wl_shm_create_pool(s_wayland.shm, s_wayland.memoryFile,
                                        static_cast<std::int32_t>(s_wayland.memorySize));
    for (int i = 0; i < BUFFER_COUNT; ++i)
    {
        ShmBuffer& buffer = s_wayland.buffers[i];
        void* pixels =
            static_cast<std::uint8_t*>(memory) + bufferBytes * static_cast<std::size_t>(i);
        buffer.surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, stride,
                                                            SDL_PIXELFORMAT_XRGB8888);
        if (buffer.surface == nullptr)
        {
            FreeBuffers();
            return false;
        }
        buffer.layout = LayOutPicture(buffer.surface);
        buffer.buffer =
            wl_shm_pool_create_buffer(s_wayland.pool, static_cast<std::int32_t>(bufferBytes) * i,
                                      width, height, stride, WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(buffer.buffer, &BUFFER_LISTENER, &buffer);
    }
    s_wayland.width = width;
    s_wayland.height = height;
    s_wayland.bufferScale = bufferScale;
    wl_surface_set_buffer_scale(s_wayland.surface, bufferScale);
    return true;
}

// Makes new buffers when the window's size in device pixels is not theirs any more, and tells
// the surface anew how many device pixels a window pixel has when that alone changed (a
// display's scale set from 1 to 2 at twice its size keeps the device pixels).
bool FitBuffers()
{
    int width = 0;
    int height = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSizeInPixels(s_wayland.window, &width, &height);
    SDL_GetWindowSize(s_wayland.window, &windowWidth, &windowHeight);
    const int bufferScale = windowWidth > 0 && width / windowWidth > 1 ? width / windowWidth : 1;
    if (width == s_wayland.width && height == s_wayland.height)
    {
        if (bufferScale != s_wayland.bufferScale)
        {
            s_wayland.bufferScale = bufferScale;
            wl_surface_set_buffer_scale(s_wayland.surface, bufferScale);
        }
        return true;
    }
    FreeBuffers();
    if (width <= 0 || height <= 0)
        return false;
    return MakeBuffers(width, height, bufferScale);
}

// The picture's rectangle, or the whole buffer, to be taken from the next commit.
void Damage(const SDL_Rect& area)
{
    if (s_wayland.damageInBuffer)
    {
        wl_surface_damage_buffer(s_wayland.surface, area.x, area.y, area.w, area.h);
        return;
    }
    const int scale = s_wayland.bufferScale;
    const int left = area.x / scale;
    const int top = area.y / scale;
    wl_surface_damage(s_wayland.surface, left, top, (area.x + area.w + scale - 1) / scale - left,
                      (area.y + area.h + scale - 1) / scale - top);
}

ShmBuffer* ReleasedBuffer()
{
    for (ShmBuffer& buffer : s_wayland.buffers)
        if (!buffer.busy)
            return &buffer;
    return nullptr;
}

} // namespace

bool WaylandPresentOpen(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
        info.info.wl.display == nullptr || info.info.wl.surface == nullptr)
        return false;
    s_wayland = WaylandState{};
    s_wayland.window = window;
    s_wayland.display = info.info.wl.display;
    s_wayland.queue = wl_display_create_queue(s_wayland.display);
    s_wayland.displayOnQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(s_wayland.display));
    s_wayland.surface = static_cast<wl_surface*>(wl_proxy_create_wrapper(info.info.wl.surface));
    if (s_wayland.queue == nullptr || s_wayland.displayOnQueue == nullptr ||
        s_wayland.surface == nullptr)
    {
        WaylandPresentClose();
        return false;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(s_wayland.displayOnQueue), s_wayland.queue);
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(s_wayland.surface), s_wayland.queue);
    s_wayland.damageInBuffer =
        wl_proxy_get_version(reinterpret_cast<wl_proxy*>(s_wayland.surface)) >=
        WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
    s_wayland.registry = wl_display_get_registry(s_wayland.displayOnQueue);
    wl_registry_add_listener(s_wayland.registry, &REGISTRY_LISTENER, nullptr);
    // Every compositor that has shared memory takes XRGB8888 from it.
    if (wl_display_roundtrip_queue(s_wayland.display, s_wayland.queue) < 0 ||
        s_wayland.shm == nullptr)
    {
        WaylandPresentClose();
        return false;
    }
    return true;
}

void WaylandPresentFrame(const std::uint16_t* pixels, int pitchPixels, int width, int height,
                         int refreshMilliseconds)
{
    const Clock::time_point deadline =
        Clock::now() + 2 * std::chrono::milliseconds(refreshMilliseconds);
    if (!WaitFor([] { return s_wayland.frame == nullptr; }, deadline))
        return;
    if (!FitBuffers())
        return;
    if (!WaitFor([] { return ReleasedBuffer() != nullptr; }, deadline))
        return;
    ShmBuffer& buffer = *ReleasedBuffer();
    DrawPicture(buffer.surface, buffer.layout, pixels, pitchPixels, width, height);
    wl_surface_attach(s_wayland.surface, buffer.buffer, 0, 0);
    const SDL_Rect damage =
        buffer.fresh ? SDL_Rect{0, 0, s_wayland.width, s_wayland.height} : buffer.layout.visible;
    Damage(damage);
    s_wayland.frame = wl_surface_frame(s_wayland.surface);
    wl_callback_add_listener(s_wayland.frame, &FRAME_LISTENER, nullptr);
    wl_surface_commit(s_wayland.surface);
    wl_display_flush(s_wayland.display);
    buffer.busy = true;
    buffer.fresh = false;
}

void WaylandPresentClose()
{
    FreeBuffers();
    if (s_wayland.frame != nullptr)
        wl_callback_destroy(s_wayland.frame);
    if (s_wayland.shm != nullptr)
        wl_shm_destroy(s_wayland.shm);
    if (s_wayland.registry != nullptr)
        wl_registry_destroy(s_wayland.registry);
    if (s_wayland.surface != nullptr)
        wl_proxy_wrapper_destroy(s_wayland.surface);
    if (s_wayland.displayOnQueue != nullptr)
        wl_proxy_wrapper_destroy(s_wayland.displayOnQueue);
    if (s_wayland.queue != nullptr)
        wl_event_queue_destroy(s_wayland.queue);
    s_wayland = WaylandState{};
}
