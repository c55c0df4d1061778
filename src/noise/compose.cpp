// The composition of the static, and the choice of its row copy.
#include "noise/compose.h"

#include "noise/random.h"
#include "noise/static_area.h"

#include <cstring>

void CopyWordsPlain(Pixel565* to, const Pixel565* from, std::size_t words)
{
    std::memcpy(to, from, words * sizeof(Pixel565));
}

RowCopy RowCopyFor([[maybe_unused]] VectorPath path)
{
#if defined(TVSTATIC_HAVE_AVX2)
    if (path == VectorPath::AVX2)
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
