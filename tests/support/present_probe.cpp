// Loaded into tvstatic with LD_PRELOAD by run_present.sh: counts the presents that go through
// SDL's renderer and those that go to the window surface, and can make the OpenGL driver's
// name read as a hardware one, so that a run on a virtual X server takes the renderer path.
//
//   TVSTATIC_PROBE_COUNTS=FILE   two 64-bit counts kept in FILE (shared memory): renderer
//                                presents, then window surface updates
//   TVSTATIC_PROBE_GL_NAME=NAME  what glGetString(GL_RENDERER) answers the program
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr unsigned GL_RENDERER_NAME = 0x1F01;

std::atomic<std::uint64_t>* g_counts = nullptr;

std::atomic<std::uint64_t>* Counts()
{
    if (g_counts != nullptr)
        return g_counts;
    const char* path = std::getenv("TVSTATIC_PROBE_COUNTS");
    if (path == nullptr)
        return nullptr;
    const int file = open(path, O_RDWR | O_CREAT, 0644);
    if (file < 0)
        return nullptr;
    constexpr std::size_t SIZE = 2 * sizeof(std::uint64_t);
    void* memory = ftruncate(file, SIZE) == 0
                       ? mmap(nullptr, SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0)
                       : MAP_FAILED;
    close(file);
    if (memory != MAP_FAILED)
        g_counts = static_cast<std::atomic<std::uint64_t>*>(memory);
    return g_counts;
}

void Count(int which)
{
    if (std::atomic<std::uint64_t>* counts = Counts())
        counts[which].fetch_add(1);
}

template <typename Function> Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using GetString = const unsigned char* (*)(unsigned);
GetString g_realGetString = nullptr;

const unsigned char* FakeGetString(unsigned name)
{
    if (name == GL_RENDERER_NAME)
        return reinterpret_cast<const unsigned char*>(std::getenv("TVSTATIC_PROBE_GL_NAME"));
    return g_realGetString(name);
}

} // namespace

// The probe stands in for SDL's own functions, so it takes their names.
// NOLINTBEGIN(readability-identifier-naming)
extern "C" void SDL_RenderPresent(void* renderer)
{
    static const auto real = Next<void (*)(void*)>("SDL_RenderPresent");
    real(renderer);
    Count(0);
}

extern "C" int SDL_UpdateWindowSurface(void* window)
{
    static const auto real = Next<int (*)(void*)>("SDL_UpdateWindowSurface");
    Count(1);
    return real(window);
}

extern "C" int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count)
{
    static const auto real = Next<int (*)(void*, const void*, int)>("SDL_UpdateWindowSurfaceRects");
    Count(1);
    return real(window, rects, count);
}

extern "C" void* SDL_GL_GetProcAddress(const char* proc)
{
    static const auto real = Next<void* (*)(const char*)>("SDL_GL_GetProcAddress");
    void* found = real(proc);
    if (found == nullptr || std::getenv("TVSTATIC_PROBE_GL_NAME") == nullptr ||
        std::strcmp(proc, "glGetString") != 0)
        return found;
    g_realGetString = reinterpret_cast<GetString>(found);
    return reinterpret_cast<void*>(&FakeGetString);
}
// NOLINTEND(readability-identifier-naming)
