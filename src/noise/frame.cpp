// The order of one frame, and the composition and smoothing of its static.
#include "noise/frame.h"

#include "app/main_window.h"
#include "display/display.h"
#include "noise/random.h"
#include "noise/smooth_simd.h"
#include "osd/overlay.h"
#include "tuner/timers.h"
#include "tuner/tuner.h"

#include <cstring>

namespace
{

constexpr const char* LOCK_FAILED_TEXT = "Argh!, DirectX flummade ut!";
constexpr const char* LOCK_FAILED_CAPTION = "Wai Wai";
constexpr int LOCK_FAILED_EXIT_CODE = 2;

constexpr Pixel565 Quarter(Pixel565 w)
{
    return static_cast<Pixel565>((w >> 2) & SMOOTH_MASK);
}

void ReportLockFailure()
{
    MessageBoxA(g_hwnd, LOCK_FAILED_TEXT, LOCK_FAILED_CAPTION, MB_OK);
    PostQuitMessage(LOCK_FAILED_EXIT_CODE);
}

} // namespace

void ComposeStatic(Pixel565* surface, int pitch, const NoiseTable& table)
{
    // gcc makes a memcpy of this fixed length a `rep movsq`, which is slow on rows that start
    // one word into a surface row; the AVX2 copy with aligned stores takes a third less time.
    static const bool s_vectorCopy = SmoothingPathSupported(SmoothingPath::AVX2);
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
    {
        const std::uint32_t offset = NextRandom() % STATIC_OFFSET_RANGE;
        Pixel565* row = surface + static_cast<std::ptrdiff_t>(y) * pitch + STATIC_FIRST_COLUMN;
        if (s_vectorCopy)
            CopyWordsAvx2(row, table.data() + offset, STATIC_COLUMNS);
        else
            std::memcpy(row, table.data() + offset, static_cast<std::size_t>(STATIC_COLUMNS) * 2);
    }
}

void SmoothStaticReference(Pixel565* surface, int pitch)
{
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
    {
        Pixel565* row = surface + static_cast<std::ptrdiff_t>(y) * pitch;
        const Pixel565* above = row - pitch;
        const Pixel565* below = row + pitch;
        for (int x = STATIC_FIRST_COLUMN; x < STATIC_FIRST_COLUMN + STATIC_COLUMNS; ++x)
        {
            // One addition averages all three channels: each quarter keeps the top three bits
            // of its channel inside the channel's own field, so no sum can carry across.
            row[x] = static_cast<Pixel565>(Quarter(below[x]) + Quarter(above[x]) +
                                           Quarter(row[x - 1]) + Quarter(row[x + 1]));
        }
    }
}

void SmoothStatic(Pixel565* surface, int pitch)
{
    switch (ActiveSmoothingPath())
    {
    case SmoothingPath::AVX2:
        SmoothStaticAvx2(surface, pitch);
        return;
    case SmoothingPath::SSE2:
        SmoothStaticSse2(surface, pitch);
        return;
    case SmoothingPath::PLAIN:
        break;
    }
    SmoothStaticReference(surface, pitch);
}

void RenderFrame()
{
    UpdateFrameClock();

    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    g_workSurface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr);
    // The cleared record is the one thing looked at: a refused lock leaves no pointer.
    if (description.lpSurface == nullptr)
    {
        ReportLockFailure();
        return;
    }
    auto* pixels = static_cast<Pixel565*>(description.lpSurface);
    const int pitch = description.lPitch / 2;

    if ((g_tuner.modeFlags & MODE_AUTO_SEARCH) != 0)
        StepReceptionLevel();
    const NoiseTable& table = g_noiseTables[static_cast<std::size_t>(g_tuner.receptionLevel)];
    ComposeStatic(pixels, pitch, table);
    SmoothStatic(pixels, pitch);

    g_workSurface->Unlock(nullptr);
    g_backBuffer->BltFast(0, 0, g_workSurface, nullptr, DDBLTFAST_WAIT);

    GrowBodyCounters();
    DrawOverlay();
}
