// What the read-out shows in each mode, and where.
#include "osd/overlay.h"

#include "display/pixel565.h"
#include "osd/draw.h"
#include "tuner/timers.h"
#include "tuner/tuner.h"

namespace
{

// Draws the read-out for the current mode from g_tuner. Help alone replaces everything; auto
// search shows the sweep bar instead of the panels, and the band label comes last. Drawing also
// moves state on: the sweep, the statistics offset and the label's blink advance from here.
constexpr std::int32_t TEXT_LEFT = 5;
// An 11-character label ends at 5 + 11 x 16 = 181, so numbers start 6 pixels after it.
constexpr std::int32_t NUMBER_LEFT = 187;
constexpr std::int32_t SWEEP_LEFT = 40;
constexpr std::int32_t SWEEP_TOP = 180;
constexpr std::int32_t SWEEP_BOTTOM = 204;
constexpr std::int32_t BAND_LABEL_TOP = 210;
constexpr std::uint32_t STATS_BLACK_BASE = 29600;
constexpr std::uint32_t STATS_WHITE_BASE = 30400;

struct BandLabel
{
    const char* text;
    std::int32_t x; // centred: (320 - 16 x characters) / 2
};

// Indexed by g_tuner.band, so the order must follow the band values.
constexpr BandLabel BAND_LABELS[BAND_COUNT] = {{"VHF-LOW", 104}, {"VHF-HIGH", 96}, {"UHF", 136}};

void DrawHelpScreen()
{
    DrawString("F1: THIS HELP", TEXT_LEFT, 10);
    DrawString("F2: SWITCH BAND", TEXT_LEFT, 40);
    DrawString("F3: AUTO SEARCH", TEXT_LEFT, 70);
    DrawString("F4: BODY COUNT", TEXT_LEFT, 100);
    DrawString("F5: ANT STATISTICS", TEXT_LEFT, 130);
}

void DrawSweepBar()
{
    // The shift drops 16 fraction bits: 0x640000 gives 100, a bar from x = 40 to 140.
    const auto length =
        static_cast<LONG>(g_tuner.sweepPos[static_cast<std::size_t>(g_tuner.band)] >> 16);
    const RECT bar{SWEEP_LEFT, SWEEP_TOP, SWEEP_LEFT + length, SWEEP_BOTTOM};
    FillBar(bar, GREEN);
}

void DrawBodyCountPanel()
{
    DrawString("BODY COUNT", TEXT_LEFT, 10);
    DrawString("BLACK ANTS:", TEXT_LEFT, 40);
    DrawNumber(g_tuner.blackBodyCount, NUMBER_LEFT, 40, 1);
    DrawString("WHITE ANTS:", TEXT_LEFT, 70);
    DrawNumber(g_tuner.whiteBodyCount, NUMBER_LEFT, 70, 1);
}

void DrawStatisticsPanel()
{
    DrawString("STATISTICS", TEXT_LEFT, 110);
    DrawString("BLACK ANTS:", TEXT_LEFT, 140);
    // The offset is added here and subtracted below, so the two counts always total 60000: 100
    // gives 29700 and 30300.
    DrawNumber(STATS_BLACK_BASE + g_tuner.statsOffset, NUMBER_LEFT, 140, 0);
    DrawString("WHITE ANTS:", TEXT_LEFT, 170);
    DrawNumber(STATS_WHITE_BASE - g_tuner.statsOffset, NUMBER_LEFT, 170, 0);
}

void DrawBandLabel()
{
    const BandLabel& label = BAND_LABELS[static_cast<std::size_t>(g_tuner.band)];
    DrawString(label.text, label.x, BAND_LABEL_TOP);
}

} // namespace

void DrawOverlay()
{
    // Help is a test for the whole value, not for its bit.
    if (g_tuner.modeFlags == MODE_HELP)
    {
        DrawHelpScreen();
        return;
    }
    const bool autoSearch = (g_tuner.modeFlags & MODE_AUTO_SEARCH) != 0;
    if (autoSearch)
    {
        AdvanceSweep();
        DrawSweepBar();
    }
    else
    {
        // Both panels can show at once: the last body count row ends at y = 94, above the
        // statistics at 110.
        if ((g_tuner.modeFlags & MODE_BODY_COUNT) != 0)
            DrawBodyCountPanel();
        if ((g_tuner.modeFlags & MODE_STATISTICS) != 0)
        {
            RefreshStatisticsOffset();
            DrawStatisticsPanel();
        }
    }
    // Outside auto search the label keeps its last visibility.
    if (autoSearch)
        UpdateBandLabelBlink();
    if (g_tuner.bandLabelVisible)
        DrawBandLabel();
}
