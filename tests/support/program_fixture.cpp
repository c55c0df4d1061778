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
#include <initializer_list>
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
    g_directDraw = nullptr;
    g_primary = nullptr;
    g_backBuffer = nullptr;
    g_workSurface = nullptr;
    StandInReset();
    g_standInTrace = nullptr;
}

HeadlessResult RunProgram(HeadlessScript script, std::vector<ShownFrame>* frames)
{
    ResetProgramGlobals();
    if (frames != nullptr)
    {
        auto inner = script.sink;
        script.sink = [frames, inner](const HeadlessFrame& frame) {
            ShownFrame copy;
            copy.pass = frame.pass;
            copy.pixels.resize(static_cast<std::size_t>(frame.width * frame.height));
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x)
                    copy.pixels[static_cast<std::size_t>(y * frame.width + x)] =
                        frame.pixels[static_cast<std::size_t>(y * frame.pitchPixels + x)];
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
        word *= 69069u;
    }
    // libstdc++ also reads the position of the next word: 624, so the first draw regenerates.
    words << RANDOM_STATE_WORDS;
    std::istringstream in(words.str());
    std::mt19937 engine;
    in >> engine;
    return engine;
}

VectorPath DefaultVectorPath()
{
    for (VectorPath path : {VectorPath::AVX512, VectorPath::AVX2, VectorPath::SSE2,
                            VectorPath::SIMD128, VectorPath::NEON})
        if (VectorPathSupported(path))
            return path;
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
    return "event " + std::to_string(static_cast<int>(event));
}

std::function<void(StandInEvent)> RecordEventNames(std::vector<std::string>& events)
{
    return [&events](StandInEvent event) { events.push_back(EventName(event)); };
}

void OpenDrawingDisplay(bool withFlippingChain)
{
    DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&g_directDraw), IID_IDirectDraw7, nullptr);
    g_directDraw->SetDisplayMode(320, 240, 16, 0, 0);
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
    g_primary->GetAttachedSurface(&caps, &g_backBuffer);
    BuildGlyphSet();
}

void CloseDrawingDisplay()
{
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
    savedPath = ActiveVectorPath();
    if (!SetVectorPath(GetParam()))
        GTEST_SKIP() << "this processor or build has no such path";
}

void VectorPathTest::TearDown()
{
    SetVectorPath(savedPath);
    ProgramTest::TearDown();
}
