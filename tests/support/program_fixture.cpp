// Resetting the program's globals between tests, and whole headless runs.
#include "support/program_fixture.h"

#include "app/main_window.h"
#include "display/display.h"
#include "noise/noise_tables.h"
#include "noise/random.h"
#include "noise/vector_paths.h"
#include "osd/glyphs.h"
#include "platform/stand_in.h"
#include "tuner/timers.h"
#include "tuner/tuner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>

namespace
{

// TVSTATIC_TEST_FORCE_PATHS=<a forced-suite name of support/vector_paths.def> runs a suite on
// that path: =sse2 as a processor without AVX2 would, =plain with the reference of every step.
// A path this processor lacks skips the suite.
void ApplyForcedPaths()
{
    const char* forced = std::getenv("TVSTATIC_TEST_FORCE_PATHS");
    if (forced == nullptr)
        return;
    const VectorPathRow* row = FindForcedPath(forced);
    if (row == nullptr)
    {
        std::string names;
        for (const VectorPathRow& each : VECTOR_PATH_ROWS)
            names += std::string(names.empty() ? "" : ", ") + each.forcedName;
        // FAIL, like GTEST_SKIP below, returns from this function only; ResetProgramGlobals still
        // goes on to clear the globals.
        FAIL() << "TVSTATIC_TEST_FORCE_PATHS must be one of " << names << ", not " << forced;
    }
    if (!SetVectorPath(row->path))
        GTEST_SKIP() << "this processor or build has no " << row->testName << " path";
}

} // namespace

void ResetProgramGlobals()
{
    ApplyForcedPaths();
    g_randomState.fill(0);
    g_randomIndex = RANDOM_UNSEEDED;
    static const NoiseTable s_cleared{};
    for (int level = 0; level < NOISE_TABLE_COUNT; ++level)
        SetNoiseTable(level, s_cleared);
    g_tuner = TunerState{};
    g_clock = FrameClock{};
    g_glyphs.fill(nullptr);
    g_hinstance = nullptr;
    g_hwnd = nullptr;
    // The display pointers are dropped here, not released, so a test that opened a display has to
    // call CloseDrawingDisplay before this runs.
    g_directDraw = nullptr;
    g_primary = nullptr;
    g_backBuffer = nullptr;
    g_workSurface = nullptr;
    StandInReset();
    // RunProgram comes through here as well, so a trace callback installed before that call is
    // gone by the time the run starts.
    g_standInTrace = nullptr;
}

HeadlessResult RunProgram(HeadlessScript script, std::vector<ShownFrame>* frames)
{
    // Discards whatever a test put in the globals beforehand. Nothing here resets them after the
    // run, so what the run leaves in them can still be examined.
    ResetProgramGlobals();
    if (frames != nullptr)
    {
        // Copied out before script.sink is replaced; calling script.sink from inside the new sink
        // would not reach the script's own one.
        auto inner = script.sink;
        script.sink = [frames, inner](const HeadlessFrame& frame) {
            ShownFrame copy;
            copy.pass = frame.pass;
            copy.pixels.resize(static_cast<std::size_t>(frame.width * frame.height));
            // Rows are pitchPixels apart in the source but width apart in the copy, so the spare
            // words at the end of each row are left out.
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x)
                    copy.pixels[static_cast<std::size_t>(y * frame.width + x)] =
                        frame.pixels[static_cast<std::size_t>(y * frame.pitchPixels + x)];
            // Appended before the script's own sink runs, so that sink already finds this frame at
            // the back of `frames`.
            frames->push_back(std::move(copy));
            if (inner)
                inner(frame);
        };
    }
    return RunHeadless(script, &WinMain);
}

void SeedAsAtFirstFrame(std::uint32_t calendarSeconds)
{
    SeedRandom(calendarSeconds);
    // The numbers are thrown away; only the generator's position matters.
    for (std::uint32_t draw = 0; draw < START_UP_DRAWS; ++draw)
        NextRandom();
}

std::mt19937 LibraryTwisterSeededLike1998(std::uint32_t seed)
{
    std::ostringstream words;
    std::uint32_t word = seed;
    for (int i = 0; i < RANDOM_STATE_WORDS; ++i)
    {
        words << word << ' ';
        // Unsigned arithmetic keeps each product modulo 2^32. Seed 1 gives 1, 69069, then
        // 475559465, which is 69069 squared less 2^32.
        word *= 69069u;
    }
    // libstdc++ also reads the position of the next word: 624, so the first draw regenerates.
    words << RANDOM_STATE_WORDS;
    // The engine's stream operator loads the state words as they are, whereas its seeding
    // constructor would mix the seed by a different rule.
    std::istringstream in(words.str());
    std::mt19937 engine;
    in >> engine;
    return engine;
}

namespace
{

// What a path needs, for the expectation of which path a run takes: the build must carry it and
// the processor must have every one of `flags`, as the kernel names them in /proc/cpuinfo.
struct PathNeeds
{
    VectorPath path;
    bool built;
    std::initializer_list<const char*> flags;
};

// Fastest first; SCALAR runs anywhere.
const PathNeeds PATHS_FASTEST_FIRST[] = {
    {VectorPath::AVX512, BUILD_HAS_AVX512, {"avx2", "avx512f", "avx512bw"}},
    {VectorPath::AVX2, BUILD_HAS_AVX2, {"avx2"}},
    {VectorPath::SSE2, BUILD_HAS_SSE2, {"sse2"}},
    {VectorPath::SIMD128, BUILD_HAS_SIMD128, {}},
    // Every 64-bit ARM processor has NEON.
    {VectorPath::NEON, BUILD_HAS_NEON, {}},
    {VectorPath::SCALAR, true, {}},
};

// The processor's instruction sets, read apart from the program's own probe: on Linux the
// kernel's list in /proc/cpuinfo; in a Windows build (under Wine, which has no such file) the
// compiler's builtins asked for the same names; in a wasm build none.
std::set<std::string> ProcessorFlags()
{
    std::set<std::string> flags;
#if defined(__linux__)
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line))
    {
        // "flags" on x86, "Features" on Arm.
        const bool listsFlags = line.rfind("flags", 0) == 0 || line.rfind("Features", 0) == 0;
        if (!listsFlags || line.find(':') == std::string::npos)
            continue;
        std::istringstream words(line.substr(line.find(':') + 1));
        std::string word;
        while (words >> word)
            flags.insert(word);
        break;
    }
#elif defined(__x86_64__)
    // The builtin takes only a literal name.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("sse2") != 0)
        flags.insert("sse2");
    if (__builtin_cpu_supports("avx2") != 0)
        flags.insert("avx2");
    if (__builtin_cpu_supports("avx512f") != 0)
        flags.insert("avx512f");
    if (__builtin_cpu_supports("avx512bw") != 0)
        flags.insert("avx512bw");
#endif
    return flags;
}

} // namespace

VectorPath DefaultVectorPath()
{
    const std::set<std::string> flags = ProcessorFlags();
    for (const PathNeeds& needs : PATHS_FASTEST_FIRST)
    {
        bool present = needs.built;
        for (const char* flag : needs.flags)
            present = present && flags.count(flag) != 0;
        if (present)
            return needs.path;
    }
    return VectorPath::SCALAR;
}

std::string EventName(StandInEvent event)
{
    switch (event)
    {
    case StandInEvent::CREATE_DEVICE:
        return "CreateDevice";
    case StandInEvent::SET_DISPLAY_MODE:
        return "SetDisplayMode";
    case StandInEvent::CREATE_SURFACE:
        return "CreateSurface";
    case StandInEvent::RELEASE_BACK_BUFFER:
        return "ReleaseBackBuffer";
    case StandInEvent::RELEASE_PRIMARY:
        return "ReleasePrimary";
    case StandInEvent::RELEASE_SURFACE:
        return "ReleaseSurface";
    case StandInEvent::RESTORE_DISPLAY_MODE:
        return "RestoreDisplayMode";
    case StandInEvent::RELEASE_DEVICE:
        return "ReleaseDevice";
    case StandInEvent::RELEASE_DEVICE_WITH_LIVE_SURFACES:
        return "ReleaseDeviceWithLiveSurfaces";
    case StandInEvent::MESSAGE_BOX:
        return "MessageBox";
    }
    // Reached only by a value without a case above, which then shows up in a test's list as its
    // number.
    return "event " + std::to_string(static_cast<int>(event));
}

std::function<void(StandInEvent)> RecordEventNames(std::vector<std::string>& events)
{
    // Holds a reference, so `events` must outlive every use of the callback.
    return [&events](StandInEvent event) { events.push_back(EventName(event)); };
}

void OpenDrawingDisplay(bool withFlippingChain)
{
    DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&g_directDraw), IID_IDirectDraw7, nullptr);
    g_directDraw->SetDisplayMode(320, 240, 16, 0, 0);
    // Without the chain only the device exists: g_primary and g_backBuffer are left as they were
    // and no glyphs are built.
    if (!withFlippingChain)
        return;
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    description.dwBackBufferCount = 1;
    g_directDraw->CreateSurface(&description, &g_primary, nullptr);
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    // The back buffer was created along with the primary as part of the flipping chain, so it is
    // fetched from there, not created separately.
    g_primary->GetAttachedSurface(&caps, &g_backBuffer);
    BuildGlyphSet();
}

void CloseDrawingDisplay()
{
    // Undoes OpenDrawingDisplay in reverse: the glyphs, built last, go before the display is shut
    // down.
    ReleaseGlyphSet();
    ShutdownDisplay();
    g_directDraw = nullptr;
    g_primary = nullptr;
    g_backBuffer = nullptr;
    g_workSurface = nullptr;
}

void VectorPathTest::SetUp()
{
    ProgramTest::SetUp();
    // Read after the base SetUp, so a path forced by the environment is the one saved, and before
    // the possible skip, because GoogleTest runs TearDown for a skipped test too.
    savedPath = ActiveVectorPath();
    if (!SetVectorPath(GetParam()))
        GTEST_SKIP() << "this processor or build has no such path";
}

void VectorPathTest::TearDown()
{
    SetVectorPath(savedPath);
    ProgramTest::TearDown();
}
