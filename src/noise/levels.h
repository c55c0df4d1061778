// The frame on levels: the level sums the composition fills and the smoothing reads, the check
// that a work surface's ring can take part, the composition into the sums, and the smoothing in
// byte lanes.
//
// Every word a frame composes is a noise table word, whose quarter is (w >> 13) x 0x0841 (see
// noise_tables.h). When the ring's words are like that too, every smoothed pixel is s x 0x0841
// with s the sum of its four neighbours' levels (0 to 28), and a smoothed pixel's own quarter is
// (s >> 2) x 0x0841. So the smoothing can run on levels of one byte a pixel, twice the pixels a
// vector of words holds, and widen only its results to words.
#pragma once

#include "display/pixel565.h"
#include "noise/noise_tables.h"

#include <cstdint>

// The level sums: for each composed pixel, the part of its smoothed sum that no other pixel's
// smoothing changes. Row y, column x (rows 1 to 238, columns 1 to 318) at
// g_levelSums[y][LEVEL_COLUMN_0 + x] holds the level below plus the level to the right, plus the
// ring's level above in row 1 and the ring's level to the left in column 1; with those, a
// smoothed pixel is its level sum + quarter(smoothed pixel above) + quarter(smoothed pixel
// left), the quarters of the ring counting zero. The bytes before column 1 are zero and are
// never written; the bytes past column 318 and the rows past 238 are read by lanes whose results
// are not kept.
constexpr int LEVEL_COLUMN_0 = 127;
constexpr int LEVEL_ROW_BYTES = 448;
constexpr int LEVEL_IMAGE_ROWS = 260;
alignas(64) extern std::uint8_t g_levelSums[LEVEL_IMAGE_ROWS][LEVEL_ROW_BYTES];

// The levels of the work surface's ring, by column for rows 0 and 239 and by row for columns 0
// and 319. Each array has room for the 320 bytes a vector of a row's sums reads past its start.
struct RingLevels
{
    alignas(64) std::uint8_t top[384];
    alignas(64) std::uint8_t bottom[384];
    alignas(64) std::uint8_t left[256];
    alignas(64) std::uint8_t right[256];
};
extern RingLevels g_ringLevels;

// Called by RenderFrame on the level paths (PathRunsOnLevels), before the composition. Puts the
// ring's levels into g_ringLevels and returns true when every ring word w has the quarter (w >> 13)
// x 0x0841; otherwise the frame must take the word forms. The ring is checked every frame: it costs
// about a quarter of a microsecond, and nothing then depends on knowing when a surface was made or
// what else may have written to it.
bool LoadRingLevels(const Pixel565* surface, int pitch);

// In levels_avx2.cpp: the same sixteen words at a time; call it only when
// VectorPathSupported(AVX2).
bool LoadRingLevelsAvx2(const Pixel565* surface, int pitch);
// In levels_simd128.cpp: the same eight words at a time; only wasm builds have it.
bool LoadRingLevelsSimd128(const Pixel565* surface, int pitch);
// In levels_neon.cpp: the same eight words at a time; only 64-bit ARM builds have it.
bool LoadRingLevelsNeon(const Pixel565* surface, int pitch);

// Called by RenderFrame on the level paths, after LoadRingLevels and in place of ComposeStatic:
// the same 238 draws and the same slices, read from `table` as levels into the level sums of
// rows 1 to 238.
void ComposeStaticLevels(const LevelTable& table);

// Called by ComposeStaticLevels: rows 1 to 238 of the level sums, from the levels of the
// composed rows (row y's levels, from column 1 on, at levels + starts[y - 1], each with 321
// readable bytes; only those of columns 1 to 318 are used) and the ring's levels. On the AVX2
// paths it is WriteLevelSumsAvx2 (levels_avx2.cpp), on SIMD128 WriteLevelSumsSimd128
// (levels_simd128.cpp), on NEON WriteLevelSumsNeon (levels_neon.cpp).
void WriteLevelSums(const std::uint8_t* levels, const std::uint32_t* starts);
void WriteLevelSumsAvx2(const std::uint8_t* levels, const std::uint32_t* starts);
void WriteLevelSumsSimd128(const std::uint8_t* levels, const std::uint32_t* starts);
void WriteLevelSumsNeon(const std::uint8_t* levels, const std::uint32_t* starts);

// Called by RenderFrame after ComposeStaticLevels: writes to rows 1 to 238, columns 1 to 318 of
// the surface the words SmoothStaticReference would leave there, given level sums made from the
// surface's ring and composed words. Reads the level sums, never writes them; nothing outside
// those words of the surface is written.
void SmoothStaticLevels(Pixel565* surface, int pitch);

// The smoothing on levels one pixel at a time: what SmoothStaticLevels takes on the paths
// that do not run on levels (only tests run frames on levels there).
void SmoothStaticLevelsPlain(Pixel565* surface, int pitch);

// In levels_avx2.cpp: a wavefront over strips of 32 rows, one row per byte lane; call it only
// when VectorPathSupported(AVX2). Static scratch only, nothing allocated.
void SmoothStaticLevelsAvx2(Pixel565* surface, int pitch);

// In levels_avx512.cpp: the same over strips of 64 rows; call it only when
// VectorPathSupported(AVX512).
void SmoothStaticLevelsAvx512(Pixel565* surface, int pitch);

// In levels_simd128.cpp: the same over strips of 16 rows in wasm SIMD128 registers; only wasm
// builds have it (VectorPathSupported(SIMD128)).
void SmoothStaticLevelsSimd128(Pixel565* surface, int pitch);

// In levels_neon.cpp: the same over strips of 16 rows in NEON registers; only 64-bit ARM builds
// have it (VectorPathSupported(NEON)).
void SmoothStaticLevelsNeon(Pixel565* surface, int pitch);
