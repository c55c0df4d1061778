// Checks an `xwd -root` screenshot of tvstatic.exe running under Wine against the same scene
// rendered by the program itself on the headless backend.
//
//   wine_screen_check label|help SHOT.xwd [drift]
//       the screen shows grey static, and green ink exactly where the headless frame has it: on
//       a 320 x 240 screen the frame itself; on a larger one (the window in place of the display
//       mode, the screen saver) the largest whole multiple, centred, each frame pixel a square
//       of one colour, black around. With `drift` (the full-screen saver) the picture may stand
//       anywhere within the drift's reach of the centre, its outer edge cut where it reaches
//       past the screen; the offset found is printed as "offset DX DY".
//   wine_screen_check box SHOT.xwd
//       something other than black is on the screen
//
// The static differs from run to run (the seed is the time), the overlay does not: in both
// pictures a pixel is full green 0x07E0 only where a glyph or bar has ink, since the smoothed
// static never reaches that green. Exit code 0 when the picture is right, 1 when it is not,
// 2 when the file cannot be read.
#include "platform/headless/headless.h"
#include "platform/present_core.h"
#include "support/xwd.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr std::uint16_t INK = 0x07E0;
constexpr std::uint16_t GREY_STEP = 0x0841;

std::vector<std::uint16_t> g_reference;

// The last frame of a short headless run of the scene: no key for the band label at start,
// F1 in the first pass for the help screen.
std::vector<std::uint16_t> RenderReference(const std::string& scene)
{
    HeadlessScript script;
    script.calendarSeconds = 1;
    script.maxPasses = 3;
    if (scene == "help")
        script.keys = {{0, 0x70}};
    script.sink = [](const HeadlessFrame& frame) {
        g_reference.assign(static_cast<std::size_t>(FRAME_WIDTH * FRAME_HEIGHT), 0);
        for (int y = 0; y < FRAME_HEIGHT; ++y)
            for (int x = 0; x < FRAME_WIDTH; ++x)
                g_reference[static_cast<std::size_t>(y * FRAME_WIDTH + x)] =
                    frame.pixels[static_cast<std::size_t>(y * frame.pitchPixels + x)];
    };
    RunHeadless(script, &WinMain);
    return g_reference;
}

// The frame as the screen shows it with the picture at `picture`: each frame pixel's square
// must be of one colour, and everything around the picture black. Returns the frame's words
// (from each square's top-left pixel; a pixel whose square lies off the screen stays unseen);
// counts what breaks that in `wrong`, stopping at the first where `firstOnly`.
std::vector<std::uint16_t> FrameOnScreen(const XwdImage& screen, const PictureRect& picture,
                                         std::vector<bool>& seen, int& wrong, bool firstOnly)
{
    const int scale = picture.width / FRAME_WIDTH;
    std::vector<std::uint16_t> frame(static_cast<std::size_t>(FRAME_WIDTH * FRAME_HEIGHT), 0);
    seen.assign(frame.size(), false);
    int notSquare = 0;
    int notBlack = 0;
    for (int y = 0; y < screen.height; ++y)
    {
        for (int x = 0; x < screen.width; ++x)
        {
            if (firstOnly && notSquare + notBlack > 0)
                break;
            const int px = x - picture.x;
            const int py = y - picture.y;
            const std::uint16_t shown = screen.WordAt(x, y);
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height)
            {
                notBlack += shown != 0 ? 1 : 0;
                continue;
            }
            const auto index = static_cast<std::size_t>((py / scale) * FRAME_WIDTH + px / scale);
            // The square's top-left pixel, or where the screen cuts the square, its first
            // pixel on the screen.
            const int squareLeft = std::max(x - px % scale, 0);
            const int squareTop = std::max(y - py % scale, 0);
            if (x == squareLeft && y == squareTop)
            {
                frame[index] = shown;
                seen[index] = true;
            }
            else if (shown != screen.WordAt(squareLeft, squareTop))
            {
                ++notSquare;
            }
        }
    }
    if (!firstOnly && notSquare + notBlack > 0)
        std::printf("%d pixels unlike their square, %d around the picture not black\n", notSquare,
                    notBlack);
    wrong = notSquare + notBlack;
    return frame;
}

// How many of the pixels `seen` in `frame` have ink where `reference` has none, or none where
// it has some.
int InkWrong(const std::vector<std::uint16_t>& frame, const std::vector<bool>& seen,
             const std::vector<std::uint16_t>& reference)
{
    int wrong = 0;
    for (std::size_t i = 0; i < frame.size(); ++i)
        wrong += seen[i] && (frame[i] == INK) != (reference[i] == INK) ? 1 : 0;
    return wrong;
}

// Where the picture stands: the fit's place, or with `drift`, the place within the drift's
// reach where the screen shows the picture whole, black around it, with its ink where the
// reference has it. The frame's outermost rows and columns are black, so a place one whole
// square off can look as whole; the ink tells them apart. The fit's place when there is none,
// so that what is wrong there is printed.
PictureRect PictureOnScreen(const XwdImage& screen, bool drift,
                            const std::vector<std::uint16_t>& reference)
{
    const PictureRect fit = FitPicture(screen.width, screen.height);
    if (drift)
    {
        const int radius = DriftRadius(screen.width, screen.height);
        std::vector<bool> seen;
        for (int dy = -radius; dy <= radius; ++dy)
        {
            for (int dx = -radius; dx <= radius; ++dx)
            {
                const PictureRect moved = MovePicture(fit, {dx, dy});
                int wrong = 0;
                const std::vector<std::uint16_t> frame =
                    FrameOnScreen(screen, moved, seen, wrong, true);
                if (wrong == 0 && InkWrong(frame, seen, reference) == 0)
                {
                    std::printf("offset %d %d\n", dx, dy);
                    return moved;
                }
            }
        }
        std::printf("the picture is nowhere within %d pixels of the centre\n", radius);
    }
    return fit;
}

int CheckScene(const std::string& scene, const XwdImage& screen, bool drift)
{
    if (screen.width < FRAME_WIDTH || screen.height < FRAME_HEIGHT)
    {
        std::printf("screen is %d x %d, smaller than 320 x 240\n", screen.width, screen.height);
        return 1;
    }
    const std::vector<std::uint16_t> reference = RenderReference(scene);
    const PictureRect picture = PictureOnScreen(screen, drift, reference);
    std::printf("picture %d x %d at (%d, %d) on a %d x %d screen\n", picture.width, picture.height,
                picture.x, picture.y, screen.width, screen.height);
    int placementWrong = 0;
    std::vector<bool> seen;
    const std::vector<std::uint16_t> shownFrame =
        FrameOnScreen(screen, picture, seen, placementWrong, false);
    int inkExpected = 0;
    int inkWrong = 0;
    int notGrey = 0;
    std::vector<bool> levelSeen(32, false);
    for (int y = 0; y < FRAME_HEIGHT; ++y)
    {
        for (int x = 0; x < FRAME_WIDTH; ++x)
        {
            const auto index = static_cast<std::size_t>(y * FRAME_WIDTH + x);
            if (!seen[index])
                continue;
            const std::uint16_t shown = shownFrame[index];
            const bool wantInk = reference[index] == INK;
            inkExpected += wantInk ? 1 : 0;
            if (wantInk != (shown == INK))
            {
                if (inkWrong < 5)
                    std::printf("pixel (%d, %d) is %04x, ink expected: %s\n", x, y, shown,
                                wantInk ? "yes" : "no");
                ++inkWrong;
                continue;
            }
            if (wantInk)
                continue;
            // Smoothed static is always a grey level k * 0x841, k at most 28.
            const int level = shown / GREY_STEP;
            if (shown % GREY_STEP != 0 || level > 28)
                ++notGrey;
            else
                levelSeen[static_cast<std::size_t>(level)] = true;
        }
    }
    int levels = 0;
    for (const bool levelShown : levelSeen)
        levels += levelShown ? 1 : 0;
    std::printf("%s: %d ink pixels expected, %d pixels wrong, %d not grey, %d grey levels\n",
                scene.c_str(), inkExpected, inkWrong, notGrey, levels);
    return inkExpected > 0 && inkWrong == 0 && notGrey == 0 && levels >= 8 && placementWrong == 0
               ? 0
               : 1;
}

int CheckBox(const XwdImage& screen)
{
    int lit = 0;
    for (const std::uint32_t pixel : screen.pixels)
        lit += screen.WordOf(pixel) != 0 ? 1 : 0;
    std::printf("box: %d of %zu pixels not black\n", lit, screen.pixels.size());
    return lit >= 1000 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool drift = argc == 4 && std::string(argv[3]) == "drift";
    if (argc != 3 && !drift)
    {
        std::fprintf(stderr, "usage: wine_screen_check label|help|box SHOT.xwd [drift]\n");
        return 2;
    }
    const std::string scene = argv[1];
    XwdImage screen;
    std::string error;
    if (!ReadXwd(argv[2], screen, error))
    {
        std::fprintf(stderr, "wine_screen_check: %s\n", error.c_str());
        return 2;
    }
    if (scene == "box")
        return CheckBox(screen);
    if (scene == "label" || scene == "help")
        return CheckScene(scene, screen, drift);
    std::fprintf(stderr, "wine_screen_check: unknown scene %s\n", scene.c_str());
    return 2;
}
