// The composition of the static, and the choice of its row copy.
#include "noise/compose.h"

#include "noise/random.h"
#include "noise/smooth_levels.h"
#include "noise/static_area.h"

#include <cstring>

void CopyWordsPlain(Pixel565* to, const Pixel565* from, std::size_t words)
{
    std::memcpy(to, from, words * sizeof(Pixel565));
}

RowCopy RowCopyFor([[maybe_unused]] VectorPath path)
{
#if defined(TVSTATIC_HAVE_AVX2)
    if (PathHasAvx2(path))
        return CopyWordsAvx2;
#endif
    return CopyWordsPlain;
}

void ComposeStatic(Pixel565* surface, int pitch, const NoiseTable& table)
{
    const RowCopy copyRow = RowCopyFor(ActiveVectorPath());
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
    {
        const std::uint32_t offset = NextRandom() % STATIC_OFFSET_RANGE;
        Pixel565* row = surface + static_cast<std::ptrdiff_t>(y) * pitch + STATIC_FIRST_COLUMN;
        copyRow(row, table.data() + offset, STATIC_COLUMNS);
    }
}

void ComposeStaticLevels(const LevelTable& table)
{
    [[maybe_unused]] const bool avx2 = PathHasAvx2(ActiveVectorPath());
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
    {
        const std::uint32_t offset = NextRandom() % STATIC_OFFSET_RANGE;
        std::uint8_t* row = g_levelImage[y] + LEVEL_COLUMN_0 + STATIC_FIRST_COLUMN;
#if defined(TVSTATIC_HAVE_AVX2)
        if (avx2)
        {
            CopyRowLevelsAvx2(row, table.data() + offset);
            continue;
        }
#endif
        std::memcpy(row, table.data() + offset, STATIC_COLUMNS);
    }
}
