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
#include <sstream>
#include <string>

namespace
{

// TVSTATIC_TEST_FORCE_PATHS=sse2 runs a suite as a processor without AVX2 would, =plain with
// the reference of every step: the smoothing, the table fill and the row copy alike; =avx2 with
// the AVX2 forms on words, =avx2_levels with the frame on levels, =avx512_levels with the
// smoothing on levels in AVX-512BW registers (skipped where the processor has none).
void ApplyForcedPaths()
{
    const char* forced = std::getenv("TVSTATIC_TEST_FORCE_PATHS");
    if (forced == nullptr)
        return;
    const std::string name = forced;
    if (name == "sse2")
        ASSERT_TRUE(SetVectorPath(VectorPath::SSE2)) << "this build has no SSE2 path";
    else if (name == "plain")
        SetVectorPath(VectorPath::PLAIN);
    else if (name == "avx2")
        ASSERT_TRUE(SetVectorPath(VectorPath::AVX2)) << "this processor or build has no AVX2";
    else if (name == "avx512_levels")
    {
        if (!SetVectorPath(VectorPath::AVX512_LEVELS))
            GTEST_SKIP() << "this processor or build has no AVX-512BW";
    }
    else if (name == "avx2_levels")
        ASSERT_TRUE(SetVectorPath(VectorPath::AVX2_LEVELS))
            << "this processor or build has no AVX2";
    else
        FAIL() << "TVSTATIC_TEST_FORCE_PATHS must be sse2, plain, avx2, avx2_levels or "
                  "avx512_levels, not "
               << name;
}

} // namespace

void ResetProgramGlobals()
{
    ApplyForcedPaths();
    g_randomState.fill(0);
    g_randomIndex = RANDOM_UNSEEDED;
    for (auto& table : g_noiseTables)
        table.fill(0);
    for (auto& table : g_levelTables)
        table.fill(0);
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
    if (VectorPathSupported(VectorPath::AVX512_LEVELS))
        return VectorPath::AVX512_LEVELS;
    if (VectorPathSupported(VectorPath::AVX2))
        return VectorPath::AVX2_LEVELS;
    if (VectorPathSupported(VectorPath::SSE2))
        return VectorPath::SSE2;
    return VectorPath::SCALAR;
}

RowCopy ExpectedRowCopy(VectorPath path)
{
    if (!PathHasAvx2(path))
        return &CopyWordsPlain;
#if defined(TVSTATIC_HAVE_AVX2)
    return &CopyWordsAvx2;
#else
    return nullptr;
#endif
}

std::string VectorPathTestName(VectorPath path)
{
    switch (path)
    {
    case VectorPath::PLAIN:
        return "Plain";
    case VectorPath::SCALAR:
        return "Scalar";
    case VectorPath::SSE2:
        return "Sse2";
    case VectorPath::AVX2:
        return "Avx2";
    case VectorPath::AVX2_LEVELS:
        return "Avx2Levels";
    case VectorPath::AVX512_LEVELS:
        return "Avx512Levels";
    }
    return "Unknown";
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
