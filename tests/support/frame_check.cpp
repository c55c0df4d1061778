// Checks a screenshot of the running program (an xwd dump of the root window) against what
// every frame must show: a 320 x 240 picture scaled by a whole number with crisp pixels and
// black bars, made of greys only apart from the green read-out, with a black outer ring, real
// static in it, and the green text where the given screen puts it.
//
//   frame_check SHOT.xwd label|help [--scale N] [--raw16] [--exact-widening] [--drift]
//
// --exact-widening: on a screen of 8-bit channels every picture pixel must be its word widened
// by bit replication, not merely have the word's top bits. --drift: the picture may stand off
// its centred place by up to the screen saver's orbit (a hundredth of the shorter side, at
// least 4 pixels), its outer edge cut by the screen's; the place found is printed.
//
// Exit 0 when every check holds; otherwise each failed check is printed and the exit is 1.
#include "platform/backend.h"
#include "support/xwd.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr std::uint16_t GREEN = 0x07E0;
constexpr std::uint16_t GREY_STEP = 0x0841;
// The smoothing averages four neighbours with each channel divided by four first, so the
// brightest grey it can make from 5-bit levels of at most 31 is 28.
constexpr int BRIGHTEST_GREY = 28;

// Marks a frame word the screenshot does not show (cut off by the screen's edge).
constexpr std::uint32_t UNSEEN = 0x10000;

struct Rect
{
    int left;
    int top;
    int right; // exclusive
    int bottom;

    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// "VHF-HIGH": eight glyphs of 16 x 24 from (96, 210).
constexpr Rect LABEL_BOX{96, 210, 96 + 8 * 16, 210 + 24};
// The five help lines, 24 pixels high from x = 5; the longest has 18 characters.
constexpr Rect HELP_LINES[] = {{5, 10, 5 + 18 * 16, 34},
                               {5, 40, 5 + 18 * 16, 64},
                               {5, 70, 5 + 18 * 16, 94},
                               {5, 100, 5 + 18 * 16, 124},
                               {5, 130, 5 + 18 * 16, 154}};

int g_failures = 0;

void Fail(const std::string& what)
{
    std::fprintf(stderr, "frame_check: %s\n", what.c_str());
    ++g_failures;
}

bool IsGrey(std::uint16_t word)
{
    const int level = word >> 11;
    return word == level * GREY_STEP && level <= BRIGHTEST_GREY;
}

// Where the picture's top-left corner is: centred, or with --drift wherever the lit part
// says, within the orbit. The picture's outer ring is black, so its lit part starts one block
// in; on a side cut by the screen's edge the opposite side tells.
struct Place
{
    int left;
    int top;
};

int OrbitRadius(const XwdImage& shot)
{
    const int shorter = std::min(shot.width, shot.height);
    return std::max(4, shorter / 100);
}

// The first and last lit column (or row) of the screenshot; -1 when nothing is lit.
void LitSpan(const XwdImage& shot, bool columns, int& first, int& last)
{
    const int count = columns ? shot.width : shot.height;
    const int across = columns ? shot.height : shot.width;
    first = -1;
    last = -1;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < across; ++j)
            if ((columns ? shot.WordAt(i, j) : shot.WordAt(j, i)) != 0)
            {
                if (first < 0)
                    first = i;
                last = i;
                break;
            }
}

int FindStart(const XwdImage& shot, bool columns, int scale, int centred, int radius)
{
    const int size = (columns ? FRAME_WIDTH : FRAME_HEIGHT) * scale;
    const int screen = columns ? shot.width : shot.height;
    int first = 0;
    int last = 0;
    LitSpan(shot, columns, first, last);
    if (first < 0)
        return centred;
    int start = first - scale;
    if (first == 0 && last < screen - 1)
        start = last + 1 + scale - size;
    if (std::abs(start - centred) > radius)
    {
        Fail(std::string("the picture's ") + (columns ? "left" : "top") + " edge is at " +
             std::to_string(start) + ", more than " + std::to_string(radius) +
             " pixels from its centred place " + std::to_string(centred));
        return centred;
    }
    return start;
}

Place FindPicture(const XwdImage& shot, int scale, bool drift)
{
    const Place centred{(shot.width - FRAME_WIDTH * scale) / 2,
                        (shot.height - FRAME_HEIGHT * scale) / 2};
    if (!drift)
        return centred;
    const int radius = OrbitRadius(shot);
    return {FindStart(shot, true, scale, centred.left, radius),
            FindStart(shot, false, scale, centred.top, radius)};
}

// On a screen whose masks are 0xFF0000, 0xFF00 and 0xFF: the pixel is its word's channels
// widened by bit replication, as the presents widen them.
bool WidenedExactly(const XwdImage& shot, std::uint32_t pixel)
{
    const std::uint16_t word = shot.WordOf(pixel);
    const std::uint32_t r = word >> 11;
    const std::uint32_t g = (word >> 5) & 0x3F;
    const std::uint32_t b = word & 0x1F;
    const std::uint32_t want =
        ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    return (pixel & 0xFFFFFFu) == want;
}

// Recovers the 320 x 240 words, checking that each is drawn as one uniform square of the
// scale and that everything around the picture is black. Words of blocks wholly off the
// screen are UNSEEN.
std::vector<std::uint32_t> Recover(const XwdImage& shot, int scale, Place place, bool exactWidening)
{
    const int left = place.left;
    const int top = place.top;
    const bool eightBitChannels =
        shot.redMask == 0xFF0000 && shot.greenMask == 0xFF00 && shot.blueMask == 0xFF;
    if (exactWidening && !eightBitChannels)
        Fail("--exact-widening needs a screen of 8-bit channels");
    long blurred = 0;
    long litBars = 0;
    long roughlyWidened = 0;
    for (int y = 0; y < shot.height; ++y)
    {
        for (int x = 0; x < shot.width; ++x)
        {
            const bool inside = x >= left && x < left + FRAME_WIDTH * scale && y >= top &&
                                y < top + FRAME_HEIGHT * scale;
            if (!inside)
            {
                litBars += shot.WordAt(x, y) != 0 ? 1 : 0;
                continue;
            }
            // A block cut by the screen's edge is compared with its first pixel on the screen.
            const int sx = std::max(0, left + (x - left) / scale * scale);
            const int sy = std::max(0, top + (y - top) / scale * scale);
            blurred += shot.At(x, y) != shot.At(sx, sy) ? 1 : 0;
            if (exactWidening && eightBitChannels && !WidenedExactly(shot, shot.At(x, y)))
                ++roughlyWidened;
        }
    }
    if (blurred != 0)
        Fail(std::to_string(blurred) + " screen pixels differ from their " + std::to_string(scale) +
             "x" + std::to_string(scale) + " block's corner");
    if (litBars != 0)
        Fail(std::to_string(litBars) + " pixels outside the picture are not black");
    if (roughlyWidened != 0)
        Fail(std::to_string(roughlyWidened) +
             " picture pixels are not their word widened by bit replication");

    std::vector<std::uint32_t> frame(static_cast<std::size_t>(FRAME_WIDTH * FRAME_HEIGHT), UNSEEN);
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x)
        {
            const int sx = std::max(0, left + x * scale);
            const int sy = std::max(0, top + y * scale);
            if (sx < left + (x + 1) * scale && sx < shot.width && sy < top + (y + 1) * scale &&
                sy < shot.height)
                frame[static_cast<std::size_t>(y * FRAME_WIDTH + x)] = shot.WordAt(sx, sy);
        }
    return frame;
}

void CheckColours(const std::vector<std::uint32_t>& frame)
{
    long foreign = 0;
    long ringLit = 0;
    long lit = 0;
    std::set<int> levels;
    for (int y = 0; y < FRAME_HEIGHT; ++y)
    {
        for (int x = 0; x < FRAME_WIDTH; ++x)
        {
            const std::uint32_t seen = frame[static_cast<std::size_t>(y * FRAME_WIDTH + x)];
            if (seen == UNSEEN)
                continue;
            const auto word = static_cast<std::uint16_t>(seen);
            const bool ring = x == 0 || y == 0 || x == FRAME_WIDTH - 1 || y == FRAME_HEIGHT - 1;
            if (ring)
            {
                ringLit += word != 0 ? 1 : 0;
                continue;
            }
            if (word == GREEN)
                continue;
            if (!IsGrey(word))
            {
                if (foreign == 0)
                {
                    char example[64];
                    std::snprintf(example, sizeof(example), "0x%04X at (%d, %d)", word, x, y);
                    Fail(std::string("a colour that is neither grey nor green: ") + example);
                }
                ++foreign;
                continue;
            }
            levels.insert(word >> 11);
            lit += word != 0 ? 1 : 0;
        }
    }
    if (foreign > 1)
        Fail(std::to_string(foreign) + " pixels in all are neither grey nor green");
    if (ringLit != 0)
        Fail(std::to_string(ringLit) + " pixels of the outer ring are not black");
    // Static has many grey levels and is mostly lit; a frozen, empty or flat picture is not.
    if (levels.size() < 12)
        Fail("only " + std::to_string(levels.size()) + " grey levels: no real static");
    if (lit < FRAME_WIDTH * FRAME_HEIGHT / 2)
        Fail("only " + std::to_string(lit) + " lit grey pixels: no real static");
}

// All green must lie in the given areas, and each area must hold some.
void CheckGreen(const std::vector<std::uint32_t>& frame, const std::vector<Rect>& areas,
                const std::vector<Rect>& eachMustHold, int atLeast)
{
    long stray = 0;
    std::vector<long> held(eachMustHold.size(), 0);
    for (int y = 0; y < FRAME_HEIGHT; ++y)
    {
        for (int x = 0; x < FRAME_WIDTH; ++x)
        {
            if (frame[static_cast<std::size_t>(y * FRAME_WIDTH + x)] != GREEN)
                continue;
            bool inArea = false;
            for (const Rect& area : areas)
                inArea = inArea || area.Contains(x, y);
            stray += inArea ? 0 : 1;
            for (std::size_t i = 0; i < eachMustHold.size(); ++i)
                held[i] += eachMustHold[i].Contains(x, y) ? 1 : 0;
        }
    }
    if (stray != 0)
        Fail(std::to_string(stray) + " green pixels outside the text's place");
    for (std::size_t i = 0; i < held.size(); ++i)
        if (held[i] < atLeast)
            Fail("only " + std::to_string(held[i]) + " green pixels in the area at (" +
                 std::to_string(eachMustHold[i].left) + ", " + std::to_string(eachMustHold[i].top) +
                 ")");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: frame_check SHOT.xwd label|help [--scale N] [--raw16] "
                             "[--exact-widening] [--drift]\n");
        return 2;
    }
    const std::string screen = argv[2];
    int expectedScale = 0;
    bool raw16 = false;
    bool exactWidening = false;
    bool drift = false;
    for (int i = 3; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            expectedScale = std::stoi(argv[++i]);
        else if (std::strcmp(argv[i], "--raw16") == 0)
            raw16 = true;
        else if (std::strcmp(argv[i], "--exact-widening") == 0)
            exactWidening = true;
        else if (std::strcmp(argv[i], "--drift") == 0)
            drift = true;
        else
        {
            std::fprintf(stderr, "frame_check: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    XwdImage shot;
    std::string error;
    if (!ReadXwd(argv[1], shot, error))
    {
        Fail(error);
        return 1;
    }
    if (raw16 && (shot.bitsPerPixel != 16 || shot.redMask != 0xF800 || shot.greenMask != 0x07E0 ||
                  shot.blueMask != 0x001F))
        Fail("the screen is not 16-bit 5-6-5, so its words are not the frame's own");
    const int scale = std::min(shot.width / FRAME_WIDTH, shot.height / FRAME_HEIGHT);
    if (scale < 1)
    {
        Fail("the screen is smaller than 320 x 240");
        return 1;
    }
    if (expectedScale != 0 && scale != expectedScale)
        Fail("scale " + std::to_string(scale) + ", expected " + std::to_string(expectedScale));
    const Place place = FindPicture(shot, scale, drift);
    const std::vector<std::uint32_t> frame = Recover(shot, scale, place, exactWidening);
    CheckColours(frame);

    if (screen == "label")
    {
        std::vector<Rect> glyphs;
        glyphs.reserve(8);
        for (int i = 0; i < 8; ++i)
            glyphs.push_back(Rect{LABEL_BOX.left + 16 * i, LABEL_BOX.top,
                                  LABEL_BOX.left + 16 * (i + 1), LABEL_BOX.bottom});
        // Every glyph of the label has ink, the dash the least.
        CheckGreen(frame, {LABEL_BOX}, glyphs, 8);
    }
    else if (screen == "help")
    {
        const std::vector<Rect> lines(std::begin(HELP_LINES), std::end(HELP_LINES));
        CheckGreen(frame, lines, lines, 200);
    }
    else
    {
        Fail("unknown screen " + screen);
    }
    if (g_failures == 0)
        std::printf("frame_check: %s ok (%dx%d, scale %d, offset %d %d)\n", argv[1], shot.width,
                    shot.height, scale, place.left - (shot.width - FRAME_WIDTH * scale) / 2,
                    place.top - (shot.height - FRAME_HEIGHT * scale) / 2);
    return g_failures == 0 ? 0 : 1;
}
