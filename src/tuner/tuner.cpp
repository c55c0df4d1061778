// The tuner's state at load and its key commands F1 to F5.
#include "tuner/tuner.h"

#include "platform/windows_ui.h"

TunerState g_tuner;

namespace
{

// Help toggles alone: whatever else was on is dropped both ways.
void ToggleHelp()
{
    g_tuner.modeFlags = ~g_tuner.modeFlags & MODE_HELP;
    g_tuner.bandLabelVisible = 1;
}

void SwitchBand()
{
    g_tuner.modeFlags &= ~MODE_HELP;
    g_tuner.band = g_tuner.band + 1 == BAND_COUNT ? BAND_VHF_LOW : g_tuner.band + 1;
    g_tuner.blinkAcc = 0;
    g_tuner.bandLabelVisible = 1;
}

// Starting or stopping the search drops the panels and the help screen.
void ToggleAutoSearch()
{
    g_tuner.modeFlags = (g_tuner.modeFlags ^ MODE_AUTO_SEARCH) & MODE_AUTO_SEARCH;
    g_tuner.receptionStepAcc = 0;
    g_tuner.blinkAcc = 0;
    g_tuner.bandLabelVisible = 1;
}

void ToggleBodyCount()
{
    g_tuner.modeFlags = (g_tuner.modeFlags ^ MODE_BODY_COUNT) & ~MODE_HELP;
}

void ToggleStatistics()
{
    g_tuner.modeFlags = (g_tuner.modeFlags ^ MODE_STATISTICS) & ~MODE_HELP;
    g_tuner.statsAcc = 0;
}

} // namespace

void HandleKeyCommand(std::uint32_t virtualKey)
{
    switch (virtualKey)
    {
    case VK_F1:
        ToggleHelp();
        break;
    case VK_F2:
        SwitchBand();
        break;
    case VK_F3:
        ToggleAutoSearch();
        break;
    case VK_F4:
        ToggleBodyCount();
        break;
    case VK_F5:
        ToggleStatistics();
        break;
    default:
        break;
    }
}
