// The level image, the ring check, the scalar conversion of a surface to levels, and the
// smoothing on levels one pixel at a time.
#include "noise/smooth_levels.h"

#include "noise/static_area.h"
#include "noise/vector_paths.h"

#include <cstddef>

alignas(64) std::uint8_t g_levelImage[LEVEL_IMAGE_ROWS][LEVEL_ROW_BYTES]{};

namespace
{

constexpr int RING_LAST_ROW = STATIC_LAST_ROW + 1;
constexpr int RING_LAST_COLUMN = STATIC_FIRST_COLUMN + STATIC_COLUMNS;

// Zero when the word's quarter is its level times 0x0841, as every table word's is.
unsigned LevelMismatch(Pixel565 word)
{
    return static_cast<unsigned>(Quarter(word) ^ (LevelOfWord(word) * GREY_STEP));
}

// Converts one word, giving its mismatch.
unsigned LoadLevel(const Pixel565* surface, int pitch, int x, int y)
{
    const Pixel565 word = surface[static_cast<std::ptrdiff_t>(y) * pitch + x];
    g_levelImage[y][LEVEL_COLUMN_0 + x] = LevelOfWord(word);
    return LevelMismatch(word);
}

} // namespace

bool LoadRingColumnLevels(const Pixel565* surface, int pitch)
{
    unsigned mismatch = 0;
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
        mismatch |=
            LoadLevel(surface, pitch, 0, y) | LoadLevel(surface, pitch, RING_LAST_COLUMN, y);
    return mismatch == 0;
}

bool LoadRingLevels(const Pixel565* surface, int pitch)
{
#if defined(TVSTATIC_HAVE_AVX2)
    if (PathHasAvx2(ActiveVectorPath()))
        return LoadRingLevelsAvx2(surface, pitch);
#endif
    unsigned mismatch = 0;
    for (int x = 0; x <= RING_LAST_COLUMN; ++x)
        mismatch |= LoadLevel(surface, pitch, x, 0) | LoadLevel(surface, pitch, x, RING_LAST_ROW);
    return LoadRingColumnLevels(surface, pitch) && mismatch == 0;
}

bool LoadSurfaceLevels(const Pixel565* surface, int pitch)
{
    if (!LoadRingLevels(surface, pitch))
        return false;
    unsigned mismatch = 0;
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
        for (int x = STATIC_FIRST_COLUMN; x < RING_LAST_COLUMN; ++x)
            mismatch |= LoadLevel(surface, pitch, x, y);
    return mismatch == 0;
}

void SmoothStaticLevelsPlain(Pixel565* surface, int pitch)
{
    // A pixel's quarter level: its level while old, its sum >> 2 once smoothed. The smoothed
    // quarters replace the levels in place, as the words do in SmoothStaticReference.
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
    {
        std::uint8_t* row = g_levelImage[y] + LEVEL_COLUMN_0;
        const std::uint8_t* above = g_levelImage[y - 1] + LEVEL_COLUMN_0;
        const std::uint8_t* below = g_levelImage[y + 1] + LEVEL_COLUMN_0;
        Pixel565* out = surface + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = STATIC_FIRST_COLUMN; x < RING_LAST_COLUMN; ++x)
        {
            const int sum = below[x] + above[x] + row[x - 1] + row[x + 1];
            out[x] = static_cast<Pixel565>(sum * GREY_STEP);
            row[x] = static_cast<std::uint8_t>(sum >> 2);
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
