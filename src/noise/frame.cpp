// The order of one frame: the only file of noise/ that calls into the display, the tuner and
// the overlay.
#include "noise/frame.h"

#include "app/main_window.h"
#include "display/display.h"
#include "noise/compose.h"
#include "noise/noise_tables.h"
#include "noise/smooth.h"
#include "noise/smooth_levels.h"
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
    const auto level = static_cast<std::size_t>(g_tuner.receptionLevel);
    // On levels the composition fills the level sums instead of the surface, and the smoothing
    // writes the same words to the surface from them. A ring whose words have no level (a
    // surface that did not start cleared) keeps the frame on words.
    if (PathReadsLevels(ActiveVectorPath()) && LoadRingLevels(pixels, pitch))
    {
        ComposeStaticLevels(g_levelTables[level]);
        SmoothStaticLevels(pixels, pitch);
    }
    else
    {
        ComposeStatic(pixels, pitch, g_noiseTables[level]);
        SmoothStatic(pixels, pitch);
    }

    g_workSurface->Unlock(nullptr);
    g_backBuffer->BltFast(0, 0, g_workSurface, nullptr, DDBLTFAST_WAIT);

    GrowBodyCounters();
    DrawOverlay();
}
