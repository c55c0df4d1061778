// The key commands F1 to F5: what each does to the mode flags from every state the keys can
// reach, which other fields it sets or zeroes, and the keys that change nothing.
#include "support/program_fixture.h"
#include "support/program_state.h"

#include "platform/windows_ui.h"
#include "tuner/timers.h"
#include "tuner/tuner.h"

#include <array>
#include <cstdint>
#include <string>

namespace
{

using TunerKeys = ProgramTest;

constexpr std::array<std::uint32_t, 5> F_KEYS = {VK_F1, VK_F2, VK_F3, VK_F4, VK_F5};

// A record in which every field differs from its load-time value and from what any key writes,
// so that a field a key should leave alone shows if it is touched.
TunerState ScrambledState(std::uint32_t modeFlags, std::int32_t band)
{
    TunerState state;
    state.modeFlags = modeFlags;
    state.band = band;
    state.receptionLevel = 1;
    state.receptionStepInterval = 47;
    state.receptionStepAcc = 13;
    state.sweepPos = {0x00A1'2345u, 0x0033'0001u, 0x00F0'FFFFu};
    state.blinkAcc = 321;
    state.bandLabelVisible = 0;
    state.statsAcc = 77;
    state.statsOffset = 555;
    state.statsOffsetDrawn = true;
    state.blackBodyCount = 0xFFFF'FFF0u;
    state.whiteBodyCount = 123456789u;
    return state;
}

FrameClock ScrambledClock()
{
    FrameClock clock;
    clock.lastFrameTime = 0xDEAD'BEEFu;
    clock.frameDelta = 17;
    clock.clockStarted = true;
    return clock;
}

// The nine mode values the keys can reach, and what each of F1 to F5 turns them into:
// 0 Plain, 1 Help, 4 / 8 / 12 Panels, 2 / 6 / 10 / 14 Auto search with hidden panel bits.
struct ModeRow
{
    std::uint32_t from;
    std::array<std::uint32_t, 5> after; // F1, F2, F3, F4, F5
};

constexpr std::array<ModeRow, 9> MODE_TABLE = {{
    {0, {1, 0, 2, 4, 8}},
    {1, {0, 0, 2, 4, 8}},  // F2, F4, F5 close the help screen; F3 starts the search from it
    {4, {1, 4, 2, 0, 12}}, // F1 drops the panel; F3 clears it; F4 alone gives Plain
    {8, {1, 8, 2, 12, 0}},
    {12, {1, 12, 2, 8, 4}},
    {2, {1, 2, 0, 6, 10}}, // F1 ends the search; F4 and F5 only toggle hidden bits
    {6, {1, 6, 0, 2, 14}}, // the F3 that ends the search drops the hidden bits
    {10, {1, 10, 0, 14, 2}},
    {14, {1, 14, 0, 10, 6}},
}};

// From every reachable mode, on every band, each key gives the mode of the table, moves the band
// on F2 alone, sets the label visible on F1 to F3, zeroes exactly its own accumulators and leaves
// every other field and the frame clock as they stood.
TEST_F(TunerKeys, EachKeyFromEveryStateChangesExactlyItsFields)
{
    for (const ModeRow& row : MODE_TABLE)
        for (std::int32_t band = BAND_VHF_LOW; band <= BAND_UHF; ++band)
            for (std::size_t k = 0; k < F_KEYS.size(); ++k)
            {
                const TunerState before = ScrambledState(row.from, band);
                g_tuner = before;
                g_clock = ScrambledClock();
                HandleKeyCommand(F_KEYS[k]);

                TunerState expected = before;
                expected.modeFlags = row.after[k];
                const std::uint32_t key = F_KEYS[k];
                if (key == VK_F1 || key == VK_F2 || key == VK_F3)
                    expected.bandLabelVisible = 1;
                if (key == VK_F2)
                {
                    expected.band = (band + 1) % 3;
                    expected.blinkAcc = 0;
                }
                if (key == VK_F3)
                {
                    expected.receptionStepAcc = 0;
                    expected.blinkAcc = 0;
                }
                if (key == VK_F5)
                    expected.statsAcc = 0;

                const std::string where = "mode " + std::to_string(row.from) + ", band " +
                                          std::to_string(band) + ", F" + std::to_string(k + 1);
                EXPECT_EQ(g_tuner, expected) << where;
                EXPECT_EQ(g_clock, ScrambledClock()) << where;
            }
}

TEST_F(TunerKeys, SequencesOfKeys)
{
    struct Case
    {
        const char* name;
        std::uint32_t startMode;
        std::int32_t startBand;
        std::array<std::uint32_t, 3> keys; // 0: no key
        std::uint32_t endMode;
        std::int32_t endBand;
    };
    const Case cases[] = {
        {"F4 F1 F1: the panel does not come back",
         0,
         BAND_VHF_HIGH,
         {VK_F4, VK_F1, VK_F1},
         0,
         BAND_VHF_HIGH},
        {"F4 F5 F1: both panels dropped by help",
         0,
         BAND_VHF_HIGH,
         {VK_F4, VK_F5, VK_F1},
         1,
         BAND_VHF_HIGH},
        {"F2 on UHF selects VHF-LOW", 0, BAND_UHF, {VK_F2, 0, 0}, 0, BAND_VHF_LOW},
        {"three F2 from VHF-LOW", 0, BAND_VHF_LOW, {VK_F2, VK_F2, VK_F2}, 0, BAND_VHF_LOW},
        {"three F2 from VHF-HIGH", 0, BAND_VHF_HIGH, {VK_F2, VK_F2, VK_F2}, 0, BAND_VHF_HIGH},
        {"three F2 from UHF", 0, BAND_UHF, {VK_F2, VK_F2, VK_F2}, 0, BAND_UHF},
        {"F1 F2: help closes on the next band", 0, BAND_VHF_HIGH, {VK_F1, VK_F2, 0}, 0, BAND_UHF},
        {"F3 F4 F3: no panel after the search",
         0,
         BAND_VHF_HIGH,
         {VK_F3, VK_F4, VK_F3},
         0,
         BAND_VHF_HIGH},
        {"F1 held down toggles", 0, BAND_VHF_HIGH, {VK_F1, VK_F1, VK_F1}, 1, BAND_VHF_HIGH},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_tuner = TunerState{};
        g_tuner.modeFlags = c.startMode;
        g_tuner.band = c.startBand;
        for (std::uint32_t key : c.keys)
            if (key != 0)
                HandleKeyCommand(key);
        EXPECT_EQ(g_tuner.modeFlags, c.endMode);
        EXPECT_EQ(g_tuner.band, c.endBand);
    }
}

// Escape reaches the handler too (the window procedure quits after it), and so do codes that
// differ from an F key only above its low byte.
TEST_F(TunerKeys, OtherKeysChangeNothing)
{
    const std::uint32_t others[] = {VK_ESCAPE, 0x00,    0x41,   0x6F,         0x75,        0x7B,
                                    0x170,     0x10071, 0xFF72, 0x8000'0073u, 0xFFFF'FFFFu};
    for (std::uint32_t modeFlags : {0u, 1u, 6u, 12u})
        for (std::uint32_t key : others)
        {
            const TunerState before = ScrambledState(modeFlags, BAND_UHF);
            g_tuner = before;
            g_clock = ScrambledClock();
            HandleKeyCommand(key);
            const std::string where =
                "mode " + std::to_string(modeFlags) + ", key " + std::to_string(key);
            EXPECT_EQ(g_tuner, before) << where;
            EXPECT_EQ(g_clock, ScrambledClock()) << where;
        }
}

TEST_F(TunerKeys, LoadTimeState)
{
    const TunerState state{};
    EXPECT_EQ(state.modeFlags, 0u);
    EXPECT_EQ(state.band, BAND_VHF_HIGH);
    EXPECT_EQ(state.receptionLevel, 3);
    EXPECT_EQ(state.receptionStepInterval, 32u);
    EXPECT_EQ(state.receptionStepAcc, 0u);
    EXPECT_EQ(state.sweepPos, (std::array<std::uint32_t, 3>{0x10000u, 0x10000u, 0x10000u}));
    EXPECT_EQ(state.blinkAcc, 0u);
    EXPECT_EQ(state.bandLabelVisible, 1);
    EXPECT_EQ(state.statsAcc, 0u);
    EXPECT_EQ(state.statsOffset, 0u);
    EXPECT_FALSE(state.statsOffsetDrawn);
    EXPECT_EQ(state.blackBodyCount, 0u);
    EXPECT_EQ(state.whiteBodyCount, 0u);
    const FrameClock clock{};
    EXPECT_EQ(clock.lastFrameTime, 0u);
    EXPECT_EQ(clock.frameDelta, 0u);
    EXPECT_FALSE(clock.clockStarted);
}

} // namespace
