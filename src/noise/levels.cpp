// The level sums and the ring's levels, the ring check, the composition into the sums, and the
// smoothing on levels one pixel at a time; the choice of their AVX2, AVX-512BW, wasm SIMD128 and
// NEON forms.
#include "noise/levels.h"

#include "noise/levels_rows.h"
#include "noise/random.h"
#include "noise/static_area.h"
#include "noise/vector_paths.h"

#include <cstddef>

alignas(64) std::uint8_t g_levelSums[LEVEL_IMAGE_ROWS][LEVEL_ROW_BYTES]{};
RingLevels g_ringLevels{};

namespace
{

// Converts one word into `level`, giving its mismatch: zero when the word's quarter is its
// level x 0x0841.
unsigned LoadLevel(const Pixel565* surface, int pitch, int x, int y, std::uint8_t& level)
{
    const Pixel565 word = surface[static_cast<std::ptrdiff_t>(y) * pitch + x];
    level = LevelOfWord(word);
    return static_cast<unsigned>(Quarter(word) ^ (level * GREY_STEP));
}

} // namespace

bool LoadRingLevels(const Pixel565* surface, int pitch)
{
    if constexpr (BUILD_HAS_AVX2)
        if (PathHasAvx2(ActiveVectorPath()))
            return LoadRingLevelsAvx2(surface, pitch);
    if constexpr (BUILD_HAS_SIMD128)
        if (ActiveVectorPath() == VectorPath::SIMD128)
            return LoadRingLevelsSimd128(surface, pitch);
    if constexpr (BUILD_HAS_NEON)
        if (ActiveVectorPath() == VectorPath::NEON)
            return LoadRingLevelsNeon(surface, pitch);
    unsigned mismatch = 0;
    for (int x = 0; x <= RING_LAST_COLUMN; ++x)
        mismatch |= LoadLevel(surface, pitch, x, 0, g_ringLevels.top[x]) |
                    LoadLevel(surface, pitch, x, RING_LAST_ROW, g_ringLevels.bottom[x]);
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
        mismatch |= LoadLevel(surface, pitch, 0, y, g_ringLevels.left[y]) |
                    LoadLevel(surface, pitch, RING_LAST_COLUMN, y, g_ringLevels.right[y]);
    return mismatch == 0;
}

void ComposeStaticLevels(const LevelTable& table)
{
    // A row's sums need the row below, so the 238 offsets are drawn first, in row order, in bulk:
    // the same numbers and the same generator state after as 238 calls of NextRandom.
    constexpr int ROWS = STATIC_LAST_ROW - STATIC_FIRST_ROW + 1;
    std::uint32_t offsets[ROWS];
    DrawRandomNumbers(offsets, ROWS);
    for (std::uint32_t& offset : offsets)
        offset %= STATIC_OFFSET_RANGE;
    WriteLevelSums(table.data(), offsets);
}

void WriteLevelSums(const std::uint8_t* levels, const std::uint32_t* starts)
{
    if constexpr (BUILD_HAS_AVX2)
        if (PathHasAvx2(ActiveVectorPath()))
        {
            WriteLevelSumsAvx2(levels, starts);
            return;
        }
    if constexpr (BUILD_HAS_SIMD128)
        if (ActiveVectorPath() == VectorPath::SIMD128)
        {
            WriteLevelSumsSimd128(levels, starts);
            return;
        }
    if constexpr (BUILD_HAS_NEON)
        if (ActiveVectorPath() == VectorPath::NEON)
        {
            WriteLevelSumsNeon(levels, starts);
            return;
        }
    WriteLevelSumsWith(levels, starts,
                       [](std::uint8_t* to, const std::uint8_t* a, const std::uint8_t* b) {
                           for (int i = 0; i < LEVEL_ROW_ADD_BYTES; ++i)
                               to[i] = static_cast<std::uint8_t>(a[i] + b[i]);
                       });
}

void SmoothStaticLevelsPlain(Pixel565* surface, int pitch)
{
    // The quarters of the smoothed row above, by column; the ring's count zero, its levels being
    // in the sums already.
    std::uint8_t above[RING_LAST_COLUMN]{};
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
    {
        const std::uint8_t* sums = g_levelSums[y] + LEVEL_COLUMN_0;
        Pixel565* out = surface + static_cast<std::ptrdiff_t>(y) * pitch;
        unsigned left = 0;
        for (int x = STATIC_FIRST_COLUMN; x < RING_LAST_COLUMN; ++x)
        {
            const unsigned sum = sums[x] + above[x] + left;
            out[x] = static_cast<Pixel565>(sum * GREY_STEP);
            left = sum >> 2;
            above[x] = static_cast<std::uint8_t>(left);
        }
    }
}

void SmoothStaticLevels(Pixel565* surface, int pitch)
{
    const VectorPath path = ActiveVectorPath();
    if constexpr (BUILD_HAS_AVX512)
        if (path == VectorPath::AVX512)
        {
            SmoothStaticLevelsAvx512(surface, pitch);
            return;
        }
    if constexpr (BUILD_HAS_AVX2)
        if (path == VectorPath::AVX2)
        {
            SmoothStaticLevelsAvx2(surface, pitch);
            return;
        }
    if constexpr (BUILD_HAS_SIMD128)
        if (path == VectorPath::SIMD128)
        {
            SmoothStaticLevelsSimd128(surface, pitch);
            return;
        }
    if constexpr (BUILD_HAS_NEON)
        if (path == VectorPath::NEON)
        {
            SmoothStaticLevelsNeon(surface, pitch);
            return;
        }
    SmoothStaticLevelsPlain(surface, pitch);
}
