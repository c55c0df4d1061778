// The composition of the static on words.
#include "noise/compose.h"

#include "noise/random.h"
#include "noise/static_area.h"

#include <cstddef>
#include <cstring>

void ComposeStatic(Pixel565* surface, int pitch, const NoiseTable& table)
{
    // The length is hidden from the optimiser: gcc makes a memcpy of a fixed 636 bytes a
    // `rep movsq`, which is slow on rows that start one word into a surface row.
    std::size_t rowBytes = STATIC_COLUMNS * sizeof(Pixel565);
    __asm__("" : "+r"(rowBytes));
    for (int y = STATIC_FIRST_ROW; y <= STATIC_LAST_ROW; ++y)
    {
        const std::uint32_t offset = NextRandom() % STATIC_OFFSET_RANGE;
        Pixel565* row = surface + static_cast<std::ptrdiff_t>(y) * pitch + STATIC_FIRST_COLUMN;
        std::memcpy(row, table.data() + offset, rowBytes);
    }
}
