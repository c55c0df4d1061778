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
    // A row's sums need the row below, so the 238 offsets are drawn first, in row order, in bulk:
    // the same numbers and the same generator state after as 238 calls of NextRandom.
    constexpr int ROWS = STATIC_LAST_ROW - STATIC_FIRST_ROW + 1;
    std::uint32_t offsets[ROWS];
    DrawRandomNumbers(offsets, ROWS);
    for (std::uint32_t& offset : offsets)
        offset %= STATIC_OFFSET_RANGE;
    WriteLevelSums(table.data(), offsets);
}
