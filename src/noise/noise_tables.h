// The four noise tables the static is cut from, one per reception level: uniform grey noise
// followed by a tail of nearly black words that is half, a quarter, an eighth and none of the
// table.
#pragma once

#include "display/pixel565.h"
#include "noise/static_area.h"

#include <array>
#include <cstdint>

// Twice the pixels of a frame, with no row structure: a composed row may start at any word.
constexpr int NOISE_TABLE_WORDS = 153600;
constexpr int NOISE_TABLE_COUNT = 4;

using NoiseTable = std::array<Pixel565, NOISE_TABLE_WORDS>;

// The tables, read-only: BuildNoiseTables, BuildNoiseTablesReference and SetNoiseTable write
// them, and with them their levels.
extern const std::array<NoiseTable, NOISE_TABLE_COUNT>& g_noiseTables;

// A table's words as levels, word for word: a table word w is a grey g x 0x0841 or one of the
// dark words 0x0000, 0x0820 and 0x1040, and for all of them the smoothing's quarter of w is
// (w >> 13) x 0x0841, so w >> 13 (0 to 7) is all the smoothing needs of it.
using LevelTable = std::array<std::uint8_t, NOISE_TABLE_WORDS>;

// Called by RenderFrame for the frame on levels (levels.h): the levels of table `level`, made
// with its words, or null when some word of it has another quarter than its level's, which keeps
// the frames on that table on words.
const LevelTable* NoiseTableLevels(int level);

// The level of a table word.
constexpr std::uint8_t LevelOfWord(Pixel565 word)
{
    return static_cast<std::uint8_t>(word >> 13);
}

// True when the word's quarter is its level x 0x0841, as every word the fill makes has.
constexpr bool WordHasLevel(Pixel565 word)
{
    return Quarter(word) == LevelOfWord(word) * GREY_STEP;
}

// The count of uniform grey words at the start of each table.
constexpr int NOISE_UNIFORM_WORDS[NOISE_TABLE_COUNT] = {76800, 115200, 134400, 153600};

// The bits of a drawn number a word keeps: a grey word the low five of one number, a dark word
// bit 6 of each of two.
constexpr std::uint32_t NOISE_GREY_DRAW_MASK = 31u;
constexpr std::uint32_t NOISE_DARK_DRAW_MASK = 0x40u;

// Called once by WinMain after the glyphs are built and before the first frame; draws the
// first 1,132,800 numbers after the seed. On PLAIN it is BuildNoiseTablesReference; on every
// other path it draws the numbers in bulk and makes the words from them, sixteen at a time on
// AVX2, and does not make the dark words that a later grey word overwrites (their numbers are
// still drawn). Either way it gives the same tables from any state of the generator and leaves
// the generator in the same state. The levels are made from the words at the end; they take no
// draws.
void BuildNoiseTables();

// The table fill word by word, one draw at a time: the reference for BuildNoiseTables. Makes the
// levels from the words too.
void BuildNoiseTablesReference();

// For tests: table `level` becomes `words`, and its levels are made from them. Takes no draws.
void SetNoiseTable(int level, const NoiseTable& words);

// In noise_tables_avx2.cpp, for BuildNoiseTables on AVX2; call them only when
// VectorPathSupported(VectorPath::AVX2). Each makes the words of the first whole sixteens of its
// count and returns how many it made. MakeStepWordsAvx2: steps of three numbers, a grey word from
// numbers 0, 3, 6, ... and, when `dark` is not null, a dark word from numbers 1 and 2, 4 and 5,
// ...; MakeGreyWordsAvx2: one grey word a number.
int MakeStepWordsAvx2(const std::uint32_t* numbers, int steps, Pixel565* grey, Pixel565* dark);
int MakeGreyWordsAvx2(const std::uint32_t* numbers, int count, Pixel565* grey);
