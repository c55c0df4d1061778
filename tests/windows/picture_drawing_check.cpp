// Draws test pictures with the window screen's DrawPicture into an in-memory 32-bit bitmap,
// in this process (Wine shows no pixels drawn into another process's window, so the preview's
// picture is checked here): scaled down into the Control Panel's 152 x 112 preview and others,
// each shown pixel must be one picture pixel, the nearest one, in order, never a blend or the
// near-black of the default stretch mode; at whole multiples (the monitor's window) each
// picture pixel must become exactly a square of its own colour.
//
//   picture_drawing_check       exit code 0 when every size is right, 1 when not
#include "platform/present_core.h"
#include "platform/windows/picture_drawing.h"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace
{

constexpr int PITCH_BYTES = PICTURE_WIDTH * 2;

// The 5-6-5 word of a 32-bit pixel: the top bits of each channel are the word's.
std::uint16_t WordOf(std::uint32_t pixel)
{
    const std::uint32_t red = (pixel >> 16) & 0xFF;
    const std::uint32_t green = (pixel >> 8) & 0xFF;
    const std::uint32_t blue = pixel & 0xFF;
    return static_cast<std::uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// Draws `picture` at `width` x `height` and returns the words shown, row by row.
std::vector<std::uint16_t> DrawAt(const std::vector<std::uint16_t>& picture, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<std::uint16_t> shown;
    if (dc == nullptr || bitmap == nullptr)
        return shown;
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT target = {0, 0, width, height};
    if (DrawPicture(dc, picture.data(), PITCH_BYTES, target))
    {
        GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        shown.reserve(static_cast<std::size_t>(width * height));
        for (int i = 0; i < width * height; ++i)
            shown.push_back(WordOf(pixels[i]));
    }
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return shown;
}

// The picture whose every pixel is its own column's number (or row's): what a shown pixel holds
// then says which picture pixel it came from.
std::vector<std::uint16_t> NumberedPicture(bool byColumn)
{
    std::vector<std::uint16_t> picture(static_cast<std::size_t>(PICTURE_WIDTH * PICTURE_HEIGHT));
    for (int y = 0; y < PICTURE_HEIGHT; ++y)
        for (int x = 0; x < PICTURE_WIDTH; ++x)
            picture[static_cast<std::size_t>(y * PICTURE_WIDTH + x)] =
                static_cast<std::uint16_t>(byColumn ? x : y);
    return picture;
}

// Along one axis: shown position i of `size` must come from a picture position under it (GDI
// picks which), exactly i / scale at a whole multiple, and never before the previous one's.
int CountWrong(const std::vector<std::uint16_t>& shown, int width, int height, bool byColumn)
{
    const int size = byColumn ? width : height;
    const int pictureSize = byColumn ? PICTURE_WIDTH : PICTURE_HEIGHT;
    const bool whole = size % pictureSize == 0;
    int wrong = 0;
    for (int line = 0; line < (byColumn ? height : width); ++line)
    {
        int previous = 0;
        for (int i = 0; i < size; ++i)
        {
            const int x = byColumn ? i : line;
            const int y = byColumn ? line : i;
            const int source = shown[static_cast<std::size_t>(y * width + x)];
            const int first = i * pictureSize / size;
            const int last = ((i + 1) * pictureSize - 1) / size;
            const bool right = whole ? source == i / (size / pictureSize)
                                     : source >= first && source <= last && source >= previous;
            if (!right && wrong++ < 3)
                std::printf("  %s %d of %d shows %d, %d to %d expected\n",
                            byColumn ? "column" : "row", i, size, source, first, last);
            previous = source;
        }
    }
    return wrong;
}

bool CheckSize(int width, int height)
{
    int wrong = 0;
    for (const bool byColumn : {true, false})
    {
        const std::vector<std::uint16_t> shown = DrawAt(NumberedPicture(byColumn), width, height);
        if (shown.empty())
        {
            std::printf("%d x %d: nothing drawn\n", width, height);
            return false;
        }
        wrong += CountWrong(shown, width, height, byColumn);
    }
    std::printf("%d x %d: %d pixels wrong\n", width, height, wrong);
    return wrong == 0;
}

} // namespace

int main()
{
    bool good = true;
    // Previews, fitted as the window screen fits them, and whole multiples.
    for (const auto& [width, height] :
         {std::pair{152, 112}, std::pair{200, 150}, std::pair{100, 75}, std::pair{320, 240},
          std::pair{960, 720}, std::pair{1280, 960}})
    {
        const PictureRect fit = FitPicture(width, height);
        good &= CheckSize(fit.width, fit.height);
    }
    return good ? 0 : 1;
}
