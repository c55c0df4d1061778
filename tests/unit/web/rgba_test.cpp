// The web present's 5-6-5 to RGBA expansion: bit replication of each channel, every word the
// same on the vector form as one at a time, and rows of any length and pitch with nothing
// written past them.
#include "platform/web/rgba.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

TEST(WebRgba, WidensEachChannelByBitReplication)
{
    struct Case
    {
        std::uint16_t word;
        std::uint32_t rgba; // alpha, blue, green, red from the top byte down
    };
    const Case cases[] = {
        {0x0000, 0xFF000000}, // black stays 0
        {0xFFFF, 0xFFFFFFFF}, // full scale becomes 255
        {0x07E0, 0xFF00FF00}, // the ink green
        {0xF800, 0xFF0000FF}, // red alone
        {0x001F, 0xFFFF0000}, // blue alone
        {0x0841, 0xFF080808}, // grey 1: red 1, green 2, blue 1
        {0xE71C, 0xFFE7E3E7}, // grey 28, the brightest smoothed grey
        {0x8410, 0xFF848284}, // the top bit of each channel alone
        {0x1082, 0xFF101010}, // grey 2: red 2 -> 16, green 4 -> 16, blue 2 -> 16
    };
    for (const Case c : cases)
        EXPECT_EQ(RgbaOfPixel565(c.word), c.rgba) << "word 0x" << std::hex << c.word;
}

// Every word there is, in 256 rows of 256 read with a pitch of 261 and written with one of
// 259, so that rows start at every alignment.
TEST(WebRgba, ExpandsEveryWordAsTheReference)
{
    constexpr int COLUMNS = 256;
    constexpr int PITCH = 261;
    constexpr int RGBA_PITCH = 259;
    std::vector<std::uint16_t> words(static_cast<std::size_t>(COLUMNS * PITCH), 0x5A5A);
    for (int y = 0; y < COLUMNS; ++y)
        for (int x = 0; x < COLUMNS; ++x)
            words[static_cast<std::size_t>(y * PITCH + x)] =
                static_cast<std::uint16_t>(y * 256 + x);
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(COLUMNS * RGBA_PITCH), 0);
    ExpandToRgba(words.data(), PITCH, COLUMNS, COLUMNS, rgba.data(), RGBA_PITCH);
    for (int y = 0; y < COLUMNS; ++y)
        for (int x = 0; x < COLUMNS; ++x)
        {
            const auto word = static_cast<std::uint16_t>(y * 256 + x);
            ASSERT_EQ(rgba[static_cast<std::size_t>(y * RGBA_PITCH + x)], RgbaOfPixel565(word))
                << "word 0x" << std::hex << word;
        }
}

// Rows shorter than a vector, of whole vectors, and with a tail, from every start within a
// vector: each expanded pixel is the reference's, and the pixels around each row stay as they
// were.
TEST(WebRgba, WritesExactlyTheColumnsOfEachRow)
{
    constexpr std::uint32_t UNTOUCHED = 0x12345678;
    constexpr int ROWS = 3;
    for (int columns : {0, 1, 7, 8, 9, 16, 317, 318, 320})
        for (int start = 0; start < 8; ++start)
        {
            SCOPED_TRACE(testing::Message() << columns << " columns from word " << start);
            const int pitch = columns + 11;
            const int rgbaPitch = columns + 5;
            std::vector<std::uint16_t> words(static_cast<std::size_t>(start + ROWS * pitch));
            for (std::size_t i = 0; i < words.size(); ++i)
                words[i] = static_cast<std::uint16_t>(i * 40503u + 17u);
            std::vector<std::uint32_t> rgba(static_cast<std::size_t>(start + ROWS * rgbaPitch),
                                            UNTOUCHED);
            ExpandToRgba(words.data() + start, pitch, columns, ROWS, rgba.data() + start,
                         rgbaPitch);
            for (int i = 0; i < ROWS * rgbaPitch; ++i)
            {
                const int y = i / rgbaPitch;
                const int x = i % rgbaPitch;
                const std::uint32_t expected =
                    x < columns
                        ? RgbaOfPixel565(words[static_cast<std::size_t>(start + y * pitch + x)])
                        : UNTOUCHED;
                ASSERT_EQ(rgba[static_cast<std::size_t>(start + i)], expected)
                    << "pixel " << x << " of row " << y;
            }
            for (int i = 0; i < start; ++i)
                ASSERT_EQ(rgba[static_cast<std::size_t>(i)], UNTOUCHED) << "pixel before the rows";
        }
}

} // namespace
