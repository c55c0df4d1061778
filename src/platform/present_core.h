// What every backend does with a finished 320 x 240 frame of 5-6-5 words, worked out once:
// where the picture goes on a screen of any size (the fit, and the screen saver's drift), when
// the next present may go (the pacing), and how a word is widened to 8 bits a channel. No OS
// header: the SDL backend's paths, the Windows window, the web backend and the recorder's
// writers call it, and the unit suite holds it to its tables.
#pragma once

#include <cstdint>

constexpr int PICTURE_WIDTH = 320;
constexpr int PICTURE_HEIGHT = 240;

// A rectangle of device pixels in the coordinates of the area it was worked out for.
struct PictureRect
{
    int x;
    int y;
    int width;
    int height;
};

// Where the picture goes in an area of `width` x `height` device pixels: the largest whole
// multiple that fits, centred, the offsets rounded down; in an area smaller than one picture,
// the largest scale-down, the side that runs out first used whole and the other rounded down.
// An area without pixels gets an empty rectangle.
constexpr PictureRect FitPicture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {0, 0, 0, 0};
    const int scaleX = width / PICTURE_WIDTH;
    const int scaleY = height / PICTURE_HEIGHT;
    const int scale = scaleX < scaleY ? scaleX : scaleY;
    int pictureWidth = scale * PICTURE_WIDTH;
    int pictureHeight = scale * PICTURE_HEIGHT;
    if (scale == 0)
    {
        // 64-bit products: an area may be as wide as an int holds.
        if (static_cast<long long>(width) * PICTURE_HEIGHT <=
            static_cast<long long>(height) * PICTURE_WIDTH)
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

// The whole multiple of a fit, 0 where the picture is scaled down.
constexpr int FitScale(const PictureRect& fit)
{
    return fit.width / PICTURE_WIDTH;
}

// The drift of the screen-saver roles: nobody presses a key there for hours, so the picture's
// place walks a small closed path around where the fit puts it, one device pixel a step, so
// that the label and the edges of the bars do not stand on the same pixels of an OLED or
// plasma screen all night. The path covers the square of `radius` around the centre as four
// squares, one in each quadrant, each walked out from the centre and back to it: the picture
// starts where the fit puts it and comes back there every 16 x radius steps.
struct DriftOffset
{
    int x;
    int y;
};

constexpr std::uint32_t DRIFT_STEP_MILLISECONDS = 3000;
constexpr int DRIFT_LEAST_RADIUS = 4;

// About 1 % of the area's shorter side, at least 4 device pixels.
constexpr int DriftRadius(int width, int height)
{
    const int shorter = width < height ? width : height;
    return shorter / 100 > DRIFT_LEAST_RADIUS ? shorter / 100 : DRIFT_LEAST_RADIUS;
}

constexpr std::uint32_t DriftPeriodSteps(int radius)
{
    return 16u * static_cast<std::uint32_t>(radius);
}

// The offset from the fit's place after `step` steps; `radius` > 0.
constexpr DriftOffset DriftAt(std::uint32_t step, int radius)
{
    const auto side = static_cast<std::uint32_t>(radius);
    const std::uint32_t inLoop = step % DriftPeriodSteps(radius);
    // Quadrants in turn: (+, +), (-, +), (-, -), (+, -).
    const std::uint32_t quadrant = inLoop / (4u * side);
    const int signX = quadrant == 0 || quadrant == 3 ? 1 : -1;
    const int signY = quadrant < 2 ? 1 : -1;
    const std::uint32_t along = inLoop % (4u * side);
    const auto k = static_cast<int>(along % side);
    int x = 0;
    int y = 0;
    switch (along / side)
    {
    case 0:
        x = k;
        break;
    case 1:
        x = radius;
        y = k;
        break;
    case 2:
        x = radius - k;
        y = radius;
        break;
    default:
        y = radius - k;
        break;
    }
    return {signX * x, signY * y};
}

// The offset after `elapsedMilliseconds` of drifting in an area of `width` x `height`.
constexpr DriftOffset DriftAfter(std::uint32_t elapsedMilliseconds, int width, int height)
{
    return DriftAt(elapsedMilliseconds / DRIFT_STEP_MILLISECONDS, DriftRadius(width, height));
}

// The fit moved by `offset`. Where the margins are narrower than the offset the rectangle
// reaches past the area: the picture's outer edge is cut there, never scaled.
constexpr PictureRect MovePicture(PictureRect fit, DriftOffset offset)
{
    return {fit.x + offset.x, fit.y + offset.y, fit.width, fit.height};
}

// The pacing of presents that do not wait for the display themselves. `now` and `lastPresent`
// are readings of one 32-bit clock that may wrap, `period` the refresh period in its ticks.
struct PaceStep
{
    // How long to wait before the present counts as done, in the clock's ticks.
    std::uint32_t wait;
    // What the next call takes as `lastPresent`.
    std::uint32_t lastPresent;
};

// A present that came back within three quarters of a period of the last one did not wait for
// the display: it waits for the deadline one period after the last one, and the deadlines, not
// the wake-ups, step by whole periods, so the rate holds however late a sleep wakes. Any later
// present waited for the display or followed a slow frame: nothing is added, and a missed
// period is not made up by a burst. The three quarters keep a vertical sync that returns a
// little early from being pushed a whole period late. For the first present, pass
// `now - period` as `lastPresent`.
constexpr PaceStep PacePresent(std::uint32_t now, std::uint32_t lastPresent, std::uint32_t period)
{
    const std::uint32_t since = now - lastPresent;
    if (static_cast<std::uint64_t>(since) * 4u >= static_cast<std::uint64_t>(period) * 3u)
        return {0, now};
    return {period - since, lastPresent + period};
}

// One 5-6-5 word widened to 8 bits a channel by bit replication: 0 stays 0, full scale becomes
// 255, and the top bits of every channel give the word back. Every path that widens on the
// processor takes it from here; a GPU's 5-6-5 texture rounds instead, within 1 of it.
struct Rgb8
{
    std::uint8_t r, g, b;
};

constexpr Rgb8 WidenPixel565(std::uint16_t word)
{
    const unsigned red = word >> 11u;
    const unsigned green = (word >> 5u) & 0x3Fu;
    const unsigned blue = word & 0x1Fu;
    return {static_cast<std::uint8_t>(red << 3u | red >> 2u),
            static_cast<std::uint8_t>(green << 2u | green >> 4u),
            static_cast<std::uint8_t>(blue << 3u | blue >> 2u)};
}
