// The pretend tuner's state and the keys that change it.
#pragma once

#include <array>
#include <cstdint>

// Bits of TunerState::modeFlags.
constexpr std::uint32_t MODE_HELP = 1;
constexpr std::uint32_t MODE_AUTO_SEARCH = 2;
constexpr std::uint32_t MODE_BODY_COUNT = 4;
constexpr std::uint32_t MODE_STATISTICS = 8;

// Bands, in the order F2 steps through them.
constexpr std::int32_t BAND_VHF_LOW = 0;
constexpr std::int32_t BAND_VHF_HIGH = 1;
constexpr std::int32_t BAND_UHF = 2;
constexpr std::int32_t BAND_COUNT = 3;

constexpr std::int32_t RECEPTION_LEVEL_MAX = 3;

struct TunerState
{
    std::uint32_t modeFlags = 0;
    std::int32_t band = BAND_VHF_HIGH;
    // Index of the noise table every frame's static is cut from, 0 to 3.
    std::int32_t receptionLevel = RECEPTION_LEVEL_MAX;
    // Milliseconds between two steps of the reception walk: 32 at first, then 20 to 69.
    std::uint32_t receptionStepInterval = 32;
    std::uint32_t receptionStepAcc = 0;
    // Each band's sweep bar in 16.16 fixed-point pixels; the integer part is its length.
    std::array<std::uint32_t, BAND_COUNT> sweepPos = {0x10000u, 0x10000u, 0x10000u};
    std::uint32_t blinkAcc = 0;
    std::uint8_t bandLabelVisible = 1;
    std::uint32_t statsAcc = 0;
    // 0 to 800: the statistics panel shows 29600 + offset and 30400 - offset.
    std::uint32_t statsOffset = 0;
    // Set when statsOffset is drawn for the first time; never cleared.
    bool statsOffsetDrawn = false;
    std::uint32_t blackBodyCount = 0;
    std::uint32_t whiteBodyCount = 0;

    bool operator==(const TunerState&) const = default;
};

extern TunerState g_tuner;

// Called by MainWindowProc for every key-down, auto-repeats included, with its virtual-key
// code. F1 to F5 change the mode flags, the band and the accumulators; every other key,
// Escape included, changes nothing.
void HandleKeyCommand(std::uint32_t virtualKey);
