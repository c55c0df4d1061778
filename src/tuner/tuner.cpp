// The tuner's state at load and its key commands F1 to F5.
#include "tuner/tuner.h"

TunerState g_tuner;

namespace
{

constexpr std::uint32_t KEY_F1 = 0x70;
constexpr std::uint32_t KEY_F2 = 0x71;
constexpr std::uint32_t KEY_F3 = 0x72;
constexpr std::uint32_t KEY_F4 = 0x73;
constexpr std::uint32_t KEY_F5 = 0x74;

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
    case KEY_F1:
        ToggleHelp();
        break;
    case KEY_F2:
        SwitchBand();
        break;
    case KEY_F3:
        ToggleAutoSearch();
        break;
    case KEY_F4:
        ToggleBodyCount();
        break;
    case KEY_F5:
        ToggleStatistics();
        break;
    default:
        break;
    }
}
