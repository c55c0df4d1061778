// Where the 320 x 240 picture goes in an area of the screen: the largest whole multiple that
// fits, centred, or, in an area smaller than the picture (a screen saver's preview), the largest
// 4:3 rectangle that fits, centred. Used by the Windows window screen and its tests.
#pragma once

struct PictureRect
{
    int x;
    int y;
    int width;
    int height;
};

constexpr int PICTURE_WIDTH = 320;
constexpr int PICTURE_HEIGHT = 240;

// `width` x `height` is the area; the rectangle is in the area's own coordinates. An area
// without pixels gets an empty rectangle.
constexpr PictureRect FitPicture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {0, 0, 0, 0};
    const int wholeScale = width / PICTURE_WIDTH < height / PICTURE_HEIGHT
                               ? width / PICTURE_WIDTH
                               : height / PICTURE_HEIGHT;
    int pictureWidth = wholeScale * PICTURE_WIDTH;
    int pictureHeight = wholeScale * PICTURE_HEIGHT;
    if (wholeScale == 0)
    {
        // Scaled down: the side that runs out first is used whole.
        if (width * PICTURE_HEIGHT <= height * PICTURE_WIDTH)
        {
            pictureWidth = width;
            pictureHeight = width * PICTURE_HEIGHT / PICTURE_WIDTH;
        }
        else
        {
            pictureHeight = height;
            pictureWidth = height * PICTURE_WIDTH / PICTURE_HEIGHT;
        }
    }
    return {(width - pictureWidth) / 2, (height - pictureHeight) / 2, pictureWidth, pictureHeight};
}
