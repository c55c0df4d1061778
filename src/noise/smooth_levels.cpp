// The level sums and the ring's levels, the ring check, the level sums of a whole surface, and
// the smoothing on levels one pixel at a time.
#include "noise/smooth_levels.h"

#include "noise/level_sums_rows.h"
#include "noise/static_area.h"
#include "noise/vector_paths.h"

#include <cstddef>

alignas(64) std::uint8_t g_levelSums[LEVEL_IMAGE_ROWS][LEVEL_ROW_BYTES]{};
RingLevels g_ringLevels{};

namespace
{

constexpr int RING_LAST_ROW = STATIC_LAST_ROW + 1;
constexpr int RING_LAST_COLUMN = STATIC_FIRST_COLUMN + STATIC_COLUMNS;

// Zero when the word's quarter is its level times 0x0841, as every table word's is.
unsigned LevelMismatch(Pixel565 word)
{
    return static_cast<unsigned>(Quarter(word) ^ (LevelOfWord(word) * GREY_STEP));
}

// Converts one word into `level`, giving its mismatch.
unsigned LoadLevel(const Pixel565* surface, int pitch, int x, int y, std::uint8_t& level)
{
    const Pixel565 word = surface[static_cast<std::ptrdiff_t>(y) * pitch + x];
    level = LevelOfWord(word);
    return LevelMismatch(word);
}

} // namespace

bool LoadRingLevels(const Pixel565* surface, int pitch)
{
#if defined(TVSTATIC_HAVE_AVX2)
    if (PathHasAvx2(ActiveVectorPath()))
        return LoadRingLevelsAvx2(surface, pitch);
#endif
    unsigned mismatch = 0;
    for (int x = 0; x <= RING_LAST_COLUMN; ++x)
        mismatch |= LoadLevel(surface, pitch, x, 0, g_ringLevels.top[x]) |
                    LoadLevel(surface, pitch, x, RING_LAST_ROW, g_ringLevels.bottom[x]);
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
        mismatch |= LoadLevel(surface, pitch, 0, y, g_ringLevels.left[y]) |
                    LoadLevel(surface, pitch, RING_LAST_COLUMN, y, g_ringLevels.right[y]);
    return mismatch == 0;
}

void WriteLevelSums(const std::uint8_t* levels, const std::uint32_t* starts)
{
#if defined(TVSTATIC_HAVE_AVX2)
    if (PathHasAvx2(ActiveVectorPath()))
    {
        WriteLevelSumsAvx2(levels, starts);
        return;
    }
#endif
    WriteLevelSumsWith(levels, starts,
                       [](std::uint8_t* to, const std::uint8_t* a, const std::uint8_t* b) {
                           for (int i = 0; i < LEVEL_ROW_ADD_BYTES; ++i)
                               to[i] = static_cast<std::uint8_t>(a[i] + b[i]);
                       });
}

bool LoadSurfaceLevels(const Pixel565* surface, int pitch)
{
    if (!LoadRingLevels(surface, pitch))
        return false;
    // The composed rows' levels from column 1 on, with room for the bytes a row add reads.
    constexpr int STRIDE = LEVEL_ROW_ADD_BYTES + 16;
    static std::uint8_t s_levels[STATIC_LAST_ROW][STRIDE];
    std::uint32_t starts[STATIC_LAST_ROW];
    unsigned mismatch = 0;
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
    {
        std::uint8_t* row = s_levels[y - STATIC_FIRST_ROW];
        starts[y - STATIC_FIRST_ROW] = static_cast<std::uint32_t>((y - STATIC_FIRST_ROW) * STRIDE);
        for (int x = STATIC_FIRST_COLUMN; x < RING_LAST_COLUMN; ++x)
            mismatch |= LoadLevel(surface, pitch, x, y, row[x - STATIC_FIRST_COLUMN]);
    }
    WriteLevelSums(&s_levels[0][0], starts);
    return mismatch == 0;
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
#if defined(TVSTATIC_HAVE_AVX512)
    if (ActiveVectorPath() == VectorPath::AVX512_LEVELS)
    {
        SmoothStaticLevelsAvx512(surface, pitch);
        return;
    }
#endif
#if defined(TVSTATIC_HAVE_AVX2)
    if (PathHasAvx2(ActiveVectorPath()))
    {
        SmoothStaticLevelsAvx2(surface, pitch);
        return;
    }
#endif
    SmoothStaticLevelsPlain(surface, pitch);
}
