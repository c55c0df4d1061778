// The check of a shown frame's words and its black ring.
#include "support/shown_pixels.h"

#include "display/pixel565.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace
{

// Green ink, or a grey of level 28 or less: the most four quartered greys can add up to.
// A table, because the check runs over every pixel of every frame the fuzzer shows.
const std::array<bool, 65536>& ShownWords()
{
    static const std::array<bool, 65536> table = [] {
        std::array<bool, 65536> words{};
        words[GREEN] = true;
        for (std::uint32_t g = 0; g <= 28; ++g)
            words[g * GREY_STEP] = true;
        return words;
    }();
    return table;
}

} // namespace

std::string CheckShownPixels(const HeadlessFrame& frame)
{
    if (frame.width != FRAME_WIDTH || frame.height != FRAME_HEIGHT ||
        frame.pitchPixels < frame.width)
        return "shown frame of " + std::to_string(frame.width) + " x " +
               std::to_string(frame.height);
    const std::array<bool, 65536>& shown = ShownWords();
    for (int y = 0; y < frame.height; ++y)
    {
        const std::uint16_t* row =
            frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitchPixels;
        const bool ringRow = y == 0 || y == frame.height - 1;
        for (int x = 0; x < frame.width; ++x)
        {
            const std::uint16_t word = row[x];
            const bool ring = ringRow || x == 0 || x == frame.width - 1;
            if (ring ? word != 0 : !shown[word])
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(word);
        }
    }
    return {};
}
