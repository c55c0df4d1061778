// The picture into a device context through a 5-6-5 DIB.
#include "picture_drawing.h"

#include "platform/present_core.h"

namespace
{

// A BITMAPINFO with room for the three channel masks of BI_BITFIELDS.
struct Rgb565Info
{
    BITMAPINFOHEADER header;
    DWORD masks[3];
};

} // namespace

bool DrawPicture(HDC dc, const std::uint16_t* pixels, int pitchBytes, const RECT& target)
{
    Rgb565Info info{};
    info.header.biSize = sizeof(info.header);
    // The DIB is as wide as the pitch, so that its rows fall where the surface's do; only the
    // picture's 320 columns of it are drawn. A negative height makes it top-down.
    info.header.biWidth = pitchBytes / 2;
    info.header.biHeight = -PICTURE_HEIGHT;
    info.header.biPlanes = 1;
    info.header.biBitCount = 16;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0xF800;
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
    SetStretchBltMode(dc, COLORONCOLOR);
    const int lines =
        StretchDIBits(dc, target.left, target.top, target.right - target.left,
                      target.bottom - target.top, 0, 0, PICTURE_WIDTH, PICTURE_HEIGHT, pixels,
                      reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    return lines > 0;
}
