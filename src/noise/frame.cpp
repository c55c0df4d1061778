// The order of one frame: the only file of noise/ that calls into the display, the tuner and
// the overlay.
#include "noise/frame.h"

#include "app/main_window.h"
#include "display/display.h"
#include "noise/compose.h"
#include "noise/levels.h"
#include "noise/noise_tables.h"
#include "noise/smooth.h"
#include "noise/vector_paths.h"
#include "osd/overlay.h"
#include "tuner/timers.h"
#include "tuner/tuner.h"

namespace
{

constexpr const char* LOCK_FAILED_TEXT = "Argh!, DirectX flummade ut!";
constexpr const char* LOCK_FAILED_CAPTION = "Wai Wai";
constexpr int LOCK_FAILED_EXIT_CODE = 2;

void ReportLockFailure()
{
    MessageBoxA(g_hwnd, LOCK_FAILED_TEXT, LOCK_FAILED_CAPTION, MB_OK);
    PostQuitMessage(LOCK_FAILED_EXIT_CODE);
}

} // namespace

void RenderStatic(Pixel565* surface, int pitch, int level)
{
    // A ring whose words have no level (a surface that did not start cleared) keeps the frame on
    // words, as does a table with such a word.
    const LevelTable* levels = NoiseTableLevels(level);
    if (PathRunsOnLevels(ActiveVectorPath()) && levels != nullptr && LoadRingLevels(surface, pitch))
    {
        ComposeStaticLevels(*levels);
        SmoothStaticLevels(surface, pitch);
        return;
    }
    ComposeStatic(surface, pitch, g_noiseTables[static_cast<std::size_t>(level)]);
    SmoothStatic(surface, pitch);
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
    RenderStatic(pixels, pitch, g_tuner.receptionLevel);

    g_workSurface->Unlock(nullptr);
    g_backBuffer->BltFast(0, 0, g_workSurface, nullptr, DDBLTFAST_WAIT);

    GrowBodyCounters();
    DrawOverlay();
}
