// The four noise tables the static is cut from, one per reception level: uniform grey noise
// followed by a tail of nearly black words that is half, a quarter, an eighth and none of the
// table.
#pragma once

#include "display/pixel565.h"

#include <array>

// Twice the pixels of a frame, with no row structure: a composed row may start at any word.
constexpr int NOISE_TABLE_WORDS = 153600;
constexpr int NOISE_TABLE_COUNT = 4;

using NoiseTable = std::array<Pixel565, NOISE_TABLE_WORDS>;

extern std::array<NoiseTable, NOISE_TABLE_COUNT> g_noiseTables;

// The count of uniform grey words at the start of each table.
constexpr int NOISE_UNIFORM_WORDS[NOISE_TABLE_COUNT] = {76800, 115200, 134400, 153600};

// Called once by WinMain after the glyphs are built and before the first frame; draws the
// first 1,132,800 numbers after the seed.
void BuildNoiseTables();

// The table fill word by word, one draw at a time; BuildNoiseTables gives the same tables and
// leaves the generator in the same state.
void BuildNoiseTablesReference();
