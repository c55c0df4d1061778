// The cost of one frame and of its steps, against one plain copy of a frame's bytes.
#include "app/main_window.h"
#include "display/display.h"
#include "noise/compose.h"
#include "noise/frame.h"
#include "noise/levels.h"
#include "noise/noise_tables.h"
#include "noise/random.h"
#include "noise/smooth.h"
#include "noise/vector_paths.h"
#include "osd/glyphs.h"
#include "platform/headless/headless.h"
#include "tuner/timers.h"
#include "tuner/tuner.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

namespace
{

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
constexpr std::uint32_t BENCH_SEED = 1700000000u;
// A 60 Hz display's frame, so that the timers, the reception walk and the sweep move.
constexpr std::uint32_t FRAME_MILLISECONDS = 16;

using Surface = std::array<Pixel565, WIDTH * HEIGHT>;

// The frame loop runs inside a program entry of its own on the headless backend: the start-up
// of WinMain, then RenderFrame and the flip for as long as the benchmark asks.
benchmark::State* s_frameState = nullptr;
bool s_autoSearch = false;

int WINAPI RenderFrameLoop(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    g_hinstance = instance;
    g_tuner = TunerState{};
    g_clock = FrameClock{};
    SeedRandom(BENCH_SEED);
    CreateMainWindow();
    InitDisplay();
    BuildGlyphSet();
    BuildNoiseTables();
    if (s_autoSearch)
        HandleKeyCommand(VK_F3);
    for (auto _ : *s_frameState)
    {
        RenderFrame();
        g_primary->Flip(nullptr, DDFLIP_WAIT);
    }
    ReleaseGlyphSet();
    ShutdownDisplay();
    return 0;
}

void RunFrames(benchmark::State& state, bool autoSearch)
{
    HeadlessScript script;
    script.calendarSeconds = BENCH_SEED;
    script.deltaBeforePass = [](std::uint32_t) { return FRAME_MILLISECONDS; };
    s_frameState = &state;
    s_autoSearch = autoSearch;
    RunHeadless(script, &RenderFrameLoop);
    s_frameState = nullptr;
}

void BM_RenderFrame(benchmark::State& state, bool autoSearch)
{
    RunFrames(state, autoSearch);
}
// On the path the processor takes by default (the frame on levels wherever AVX2 is).
BENCHMARK_CAPTURE(BM_RenderFrame, default, false);
BENCHMARK_CAPTURE(BM_RenderFrame, auto_search, true);

// The same frame on the plain path (the one-pixel-at-a-time smoothing), for the gain in the
// whole frame.
void BM_RenderFrameReferenceSmoothing(benchmark::State& state)
{
    const VectorPath before = ActiveVectorPath();
    SetVectorPath(VectorPath::PLAIN);
    RunFrames(state, false);
    SetVectorPath(before);
}
BENCHMARK(BM_RenderFrameReferenceSmoothing);

// The frame with every step on `path`, or skipped where the processor lacks it.
void RunFramesOn(benchmark::State& state, VectorPath path)
{
    const VectorPath before = ActiveVectorPath();
    if (!SetVectorPath(path))
    {
        state.SkipWithError("path not supported here");
        return;
    }
    RunFrames(state, false);
    SetVectorPath(before);
}

// The frame on words, as processors without AVX2 run it: the composition writes words and the
// SSE2 wavefront smooths them. BM_RenderFrame takes the frame on levels wherever AVX2 is.
void BM_RenderFrameWordPath(benchmark::State& state)
{
    RunFramesOn(state, VectorPath::SSE2);
}
BENCHMARK(BM_RenderFrameWordPath);

// The frame on levels, with the byte-lane smoothing in AVX2 and in AVX-512BW registers: the
// composition copies level rows and the smoothing writes the words from them.
void BM_RenderFrameLevels(benchmark::State& state, VectorPath path)
{
    RunFramesOn(state, path);
}
BENCHMARK_CAPTURE(BM_RenderFrameLevels, avx2, VectorPath::AVX2);
BENCHMARK_CAPTURE(BM_RenderFrameLevels, avx512, VectorPath::AVX512);

// A surface holding a composed frame of the fullest table, ring and all.
Surface& ComposedSurface()
{
    alignas(32) static Surface surface{};
    static bool ready = false;
    if (!ready)
    {
        SeedRandom(BENCH_SEED);
        BuildNoiseTables();
        ComposeStatic(surface.data(), WIDTH, g_noiseTables[NOISE_TABLE_COUNT - 1]);
        ready = true;
    }
    return surface;
}

void BM_ComposeStatic(benchmark::State& state)
{
    Surface& surface = ComposedSurface();
    for (auto _ : state)
    {
        ComposeStatic(surface.data(), WIDTH, g_noiseTables[NOISE_TABLE_COUNT - 1]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeStatic);

// The smoothing does the same work whatever the words are, so smoothing its own result again
// costs what a fresh frame costs.
void SmoothOn(benchmark::State& state, VectorPath path)
{
    const VectorPath before = ActiveVectorPath();
    if (!SetVectorPath(path))
    {
        state.SkipWithError("path not supported here");
        return;
    }
    Surface& surface = ComposedSurface();
    for (auto _ : state)
    {
        SmoothStatic(surface.data(), WIDTH);
        benchmark::ClobberMemory();
    }
    SetVectorPath(before);
}

void BM_SmoothStatic(benchmark::State& state)
{
    SmoothOn(state, ActiveVectorPath());
}
BENCHMARK(BM_SmoothStatic);

// The byte-lane smoothing alone, from level sums that hold the composed frame, as
// RenderFrame runs it after ComposeStaticLevels.
void SmoothLevelsOn(benchmark::State& state, VectorPath path)
{
    const VectorPath before = ActiveVectorPath();
    if (!SetVectorPath(path))
    {
        state.SkipWithError("path not supported here");
        return;
    }
    Surface& surface = ComposedSurface();
    LoadRingLevels(surface.data(), WIDTH);
    ComposeStaticLevels(*NoiseTableLevels(NOISE_TABLE_COUNT - 1));
    for (auto _ : state)
    {
        SmoothStaticLevels(surface.data(), WIDTH);
        benchmark::ClobberMemory();
    }
    SetVectorPath(before);
}

void BM_SmoothStaticLevels(benchmark::State& state)
{
    SmoothLevelsOn(state, VectorPath::AVX2);
}
BENCHMARK(BM_SmoothStaticLevels);

void BM_SmoothStaticLevelsAvx512(benchmark::State& state)
{
    SmoothLevelsOn(state, VectorPath::AVX512);
}
BENCHMARK(BM_SmoothStaticLevelsAvx512);

// The composition into the level sums, with the ring check that precedes it in a frame.
void BM_ComposeStaticLevels(benchmark::State& state)
{
    Surface& surface = ComposedSurface();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(LoadRingLevels(surface.data(), WIDTH));
        ComposeStaticLevels(*NoiseTableLevels(NOISE_TABLE_COUNT - 1));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeStaticLevels);

// The ring check alone.
void BM_LoadRingLevels(benchmark::State& state)
{
    Surface& surface = ComposedSurface();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(LoadRingLevels(surface.data(), WIDTH));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadRingLevels);

void BM_SmoothStaticSse2(benchmark::State& state)
{
    SmoothOn(state, VectorPath::SSE2);
}
BENCHMARK(BM_SmoothStaticSse2);

void BM_SmoothStaticReference(benchmark::State& state)
{
    Surface& surface = ComposedSurface();
    for (auto _ : state)
    {
        SmoothStaticReference(surface.data(), WIDTH);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SmoothStaticReference);

// The floor of any pass over a frame: one copy of its 153,600 bytes.
void BM_MemcpyFrame(benchmark::State& state)
{
    static Surface from{};
    static Surface to{};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(from.data());
        benchmark::DoNotOptimize(to.data());
        std::memcpy(to.data(), from.data(), sizeof(to));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame);

} // namespace
