// The stand-in's surfaces as the program relies on them: whole-or-nothing glyph copies with the
// colour key, colour fills, wide pitches, refused locks, fresh surfaces, the flipping chain and
// the order of the shutdown.
#include "support/program_fixture.h"

#include "display/display.h"
#include "osd/glyphs.h"
#include "platform/stand_in.h"
#include "platform/surface_copy.h"

#include <string>
#include <vector>

namespace
{

// What the back buffer holds before each copy or fill: bit 15 set, so never a glyph's value.
WORD Background(int x, int y)
{
    return static_cast<WORD>(0x8000u | static_cast<unsigned>((x * 7 + y * 13) & 0x3FFF));
}

// A glyph's pixel: black (the key) on a diagonal pattern, else a value that tells where it is.
WORD GlyphPixel(int x, int y)
{
    return (x + y) % 3 == 0 ? WORD{0} : static_cast<WORD>(0x4000 | (y * 16 + x));
}

template <typename Value> void FillThroughLock(IDirectDrawSurface7* surface, Value value)
{
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    ASSERT_EQ(surface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr), DD_OK);
    auto* words = static_cast<WORD*>(description.lpSurface);
    const int pitch = description.lPitch / 2;
    for (int y = 0; y < static_cast<int>(description.dwHeight); ++y)
        for (int x = 0; x < static_cast<int>(description.dwWidth); ++x)
            words[y * pitch + x] = value(x, y);
    surface->Unlock(nullptr);
}

// An off-screen surface of a glyph's size, as the program makes one for each character.
IDirectDrawSurface7* MakeGlyphSizedSurface()
{
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    description.dwWidth = GLYPH_WIDTH;
    description.dwHeight = GLYPH_HEIGHT;
    IDirectDrawSurface7* surface = nullptr;
    g_directDraw->CreateSurface(&description, &surface, nullptr);
    return surface;
}

IDirectDrawSurface7* MakeKeyedGlyph()
{
    IDirectDrawSurface7* glyph = MakeGlyphSizedSurface();
    DDCOLORKEY key{0, 0};
    glyph->SetColorKey(DDCKEY_SRCBLT, &key);
    FillThroughLock(glyph, GlyphPixel);
    return glyph;
}

class StandInSurfaces : public ProgramTest
{
  protected:
    void OpenDisplay(int extraPitchPixels = 0)
    {
        g_standInFaults.extraPitchPixels = extraPitchPixels;
        ASSERT_EQ(InitDisplay(), nullptr);
        ASSERT_NE(g_workSurface, nullptr);
    }

    void TearDown() override
    {
        if (g_directDraw != nullptr)
            ShutdownDisplay();
        ProgramTest::TearDown();
    }
};

struct GlyphCopyCase
{
    DWORD x;
    DWORD y;
    bool drawn;
};

TEST_F(StandInSurfaces, KeyedGlyphCopyIsWholeOrNothing)
{
    OpenDisplay();
    IDirectDrawSurface7* glyph = MakeKeyedGlyph();
    const GlyphCopyCase cases[] = {{304, 216, true},        {0, 0, true},      {305, 216, false},
                                   {304, 217, false},       {305, 217, false}, {319, 239, false},
                                   {0xFFFFFFFFu, 0, false},  // x = -1 as the program
                                   {0, 0xFFFFFFFFu, false}}; // passes it
    for (const GlyphCopyCase& test : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "glyph at " << static_cast<int>(test.x) << "," << static_cast<int>(test.y));
        FillThroughLock(g_backBuffer, Background);
        g_backBuffer->BltFast(test.x, test.y, glyph, nullptr,
                              DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        int wrong = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
            {
                const int gx = x - static_cast<int>(test.x);
                const int gy = y - static_cast<int>(test.y);
                const bool inside =
                    test.drawn && gx >= 0 && gx < GLYPH_WIDTH && gy >= 0 && gy < GLYPH_HEIGHT;
                // Under the glyph's black pixels the back buffer stays as it was.
                const WORD expected =
                    inside && GlyphPixel(gx, gy) != 0 ? GlyphPixel(gx, gy) : Background(x, y);
                wrong += g_backBuffer->At(x, y) == expected ? 0 : 1;
            }
        EXPECT_EQ(wrong, 0);
    }
    glyph->Release();
}

TEST_F(StandInSurfaces, CopyWithoutTheKeyFlagCopiesEveryPixel)
{
    OpenDisplay();
    IDirectDrawSurface7* glyph = MakeKeyedGlyph();
    FillThroughLock(g_backBuffer, Background);
    g_backBuffer->BltFast(10, 20, glyph, nullptr, DDBLTFAST_WAIT);
    for (int y = 0; y < GLYPH_HEIGHT; ++y)
        for (int x = 0; x < GLYPH_WIDTH; ++x)
            ASSERT_EQ(g_backBuffer->At(10 + x, 20 + y), GlyphPixel(x, y));
    EXPECT_EQ(g_backBuffer->At(9, 20), Background(9, 20));
    EXPECT_EQ(g_backBuffer->At(26, 20), Background(26, 20));
    glyph->Release();

    // The whole work surface, zeros included, replaces the whole back buffer.
    FillThroughLock(g_workSurface,
                    [](int x, int y) { return x == y ? WORD{0} : GlyphPixel(x, y); });
    g_backBuffer->BltFast(0, 0, g_workSurface, nullptr, DDBLTFAST_WAIT);
    int wrong = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            wrong += g_backBuffer->At(x, y) == (x == y ? 0 : GlyphPixel(x, y)) ? 0 : 1;
    EXPECT_EQ(wrong, 0);
}

struct KeyCase
{
    DWORD low;
    DWORD high;
};

// Every key range against glyph words of every value, through source rectangles of each width
// from 1 to 16, so that whole groups of eight words and the single words after them both meet
// words just inside and just outside the range.
TEST_F(StandInSurfaces, KeyRangeKeepsExactlyTheWordsInsideItAtEveryWidth)
{
    OpenDisplay();
    IDirectDrawSurface7* glyph = MakeKeyedGlyph();
    const KeyCase keys[] = {{0, 0},           {0x1000, 0x1FFF}, {0xFFF0, 0xFFFF},  {0, 0xFFFF},
                            {0x07E0, 0x07E0}, {5, 3},           {0x10000, 0x10005}};
    for (const KeyCase& key : keys)
    {
        SCOPED_TRACE(testing::Message() << "key " << key.low << ".." << key.high);
        // Words at the range's edges and past them, and others spread over all values.
        const auto word = [&key](int x, int y) {
            const DWORD edges[] = {key.low - 1,  key.low,  key.low + 1,
                                   key.high - 1, key.high, key.high + 1};
            const DWORD value = (x + y) % 2 == 0 ? edges[(x + 3 * y) % 6]
                                                 : static_cast<DWORD>(x * 4099 + y * 31337);
            return static_cast<WORD>(value & 0xFFFFu);
        };
        FillThroughLock(glyph, word);
        DDCOLORKEY colourKey{key.low, key.high};
        glyph->SetColorKey(DDCKEY_SRCBLT, &colourKey);
        for (LONG width = 1; width <= GLYPH_WIDTH; ++width)
        {
            FillThroughLock(g_backBuffer, Background);
            RECT part{GLYPH_WIDTH - width, 0, GLYPH_WIDTH, GLYPH_HEIGHT};
            ASSERT_EQ(
                g_backBuffer->BltFast(7, 9, glyph, &part, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT),
                DD_OK);
            int wrong = 0;
            for (int y = 0; y < SCREEN_HEIGHT; ++y)
                for (int x = 0; x < SCREEN_WIDTH; ++x)
                {
                    const int gx = x - 7 + part.left;
                    const int gy = y - 9;
                    const bool inside =
                        gx >= part.left && gx < GLYPH_WIDTH && gy >= 0 && gy < GLYPH_HEIGHT;
                    const WORD from = inside ? word(gx, gy) : WORD{0};
                    const bool keyed = key.low <= 0xFFFF && from >= key.low && from <= key.high;
                    const WORD expected = inside && !keyed ? from : Background(x, y);
                    wrong += g_backBuffer->At(x, y) == expected ? 0 : 1;
                }
            EXPECT_EQ(wrong, 0) << "width " << width;
        }
    }
    glyph->Release();
}

struct FillCase
{
    RECT rect;
    DWORD colour;
    bool fills;
};

TEST_F(StandInSurfaces, ColourFillSetsTheRectangleToTheLowHalfOfTheColour)
{
    OpenDisplay();
    const FillCase cases[] = {
        {{40, 180, 41, 204}, 0x07E0, true},   // a column one pixel wide, 24 high
        {{40, 180, 53, 204}, 0x07E0, true},   // eight words and five more on each row
        {{40, 180, 40, 204}, 0x07E0, false},  // right equal to left: no area
        {{40, 180, 280, 180}, 0x07E0, false}, // bottom equal to top: no area
        {{5, 6, 7, 9}, 0x1234ABCDu, true},    // only 0xABCD counts
        {{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}, 0xFFFF07E0u, true}, // the whole buffer, green
        {{300, 0, 321, 10}, 0x07E0, false},  // past the right edge: refused whole
        {{-1, 0, 10, 10}, 0x07E0, false},    // left of the buffer
        {{10, 230, 20, 241}, 0x07E0, false}, // past the bottom edge
    };
    for (const FillCase& test : cases)
    {
        const RECT& r = test.rect;
        SCOPED_TRACE(testing::Message()
                     << "rect " << r.left << "," << r.top << " - " << r.right << "," << r.bottom);
        FillThroughLock(g_backBuffer, Background);
        DDBLTFX effects{};
        effects.dwSize = sizeof(effects);
        effects.dwFillColor = test.colour;
        RECT destination = test.rect;
        g_backBuffer->Blt(&destination, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
        int wrong = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
            {
                const bool inside =
                    test.fills && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                const WORD expected =
                    inside ? static_cast<WORD>(test.colour & 0xFFFFu) : Background(x, y);
                wrong += g_backBuffer->At(x, y) == expected ? 0 : 1;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Every surface has seven spare words at the end of each row, holding a guard value: copies,
// fills and locked writes must go through the pitch and never touch them.
TEST_F(StandInSurfaces, WidePitchIsAddressedThroughThePitchAndItsSpareWordsStayUntouched)
{
    constexpr int EXTRA = 7;
    constexpr WORD GUARD = 0xD00D;
    OpenDisplay(EXTRA);
    IDirectDrawSurface7* glyph = MakeKeyedGlyph();
    IDirectDrawSurface7* const surfaces[] = {g_primary, g_backBuffer, g_workSurface};
    for (IDirectDrawSurface7* surface : surfaces)
    {
        DDSURFACEDESC2 description{};
        description.dwSize = sizeof(description);
        ASSERT_EQ(surface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr), DD_OK);
        ASSERT_EQ(description.lPitch, (SCREEN_WIDTH + EXTRA) * 2);
        auto* words = static_cast<WORD*>(description.lpSurface);
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = SCREEN_WIDTH; x < SCREEN_WIDTH + EXTRA; ++x)
                words[y * (SCREEN_WIDTH + EXTRA) + x] = GUARD;
        surface->Unlock(nullptr);
    }

    FillThroughLock(g_workSurface, Background);
    g_backBuffer->BltFast(0, 0, g_workSurface, nullptr, DDBLTFAST_WAIT);
    g_backBuffer->BltFast(304, 216, glyph, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    RECT bar{280, 0, 300, SCREEN_HEIGHT};
    DDBLTFX effects{};
    effects.dwSize = sizeof(effects);
    effects.dwFillColor = 0x07E0;
    g_backBuffer->Blt(&bar, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
    g_primary->Flip(nullptr, DDFLIP_WAIT);

    // What was drawn sits at its place in the shown buffer, read through the pitch.
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
        {
            WORD expected = Background(x, y);
            if (x >= 280 && x < 300)
                expected = 0x07E0;
            else if (x >= 304 && y >= 216 && GlyphPixel(x - 304, y - 216) != 0)
                expected = GlyphPixel(x - 304, y - 216);
            ASSERT_EQ(g_primary->At(x, y), expected) << "at " << x << "," << y;
        }
    for (IDirectDrawSurface7* surface : surfaces)
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = SCREEN_WIDTH; x < SCREEN_WIDTH + EXTRA; ++x)
                ASSERT_EQ(surface->At(x, y), GUARD) << "spare word " << x << " of row " << y;
    glyph->Release();
}

TEST_F(StandInSurfaces, RefusedLockLeavesThePointerNull)
{
    OpenDisplay();
    g_standInFaults.refuseSystemMemoryLocks = true;
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    g_workSurface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr);
    EXPECT_EQ(description.lpSurface, nullptr);
    // A refused lock leaves nothing locked: the copy from the surface still works.
    FillThroughLock(g_backBuffer, Background);
    g_backBuffer->BltFast(0, 0, g_workSurface, nullptr, DDBLTFAST_WAIT);
    EXPECT_EQ(g_backBuffer->At(5, 5), 0);
}

// Surfaces of one shape are copied as one block, in groups of vector moves and a rest: every
// length copies exactly its words, from every start within a cache line, and nothing after them.
TEST(StandInBlockCopy, CopiesEveryWordAndNoMoreAtEveryLengthAndStart)
{
    constexpr WORD GUARD = 0xBEEF;
    for (int words = 1; words <= 300; ++words)
        for (int start = 0; start < 32; start += 5)
        {
            std::vector<WORD> in(static_cast<std::size_t>(start + words + 32));
            for (std::size_t i = 0; i < in.size(); ++i)
                in[i] = static_cast<WORD>(i * 40503u + 1u);
            std::vector<WORD> out(in.size(), GUARD);
            CopyRows(in.data() + start, words, out.data() + start, words, words, 1);
            int wrong = 0;
            for (std::size_t i = 0; i < out.size(); ++i)
            {
                const bool copied = i >= static_cast<std::size_t>(start) &&
                                    i < static_cast<std::size_t>(start + words);
                wrong += out[i] == (copied ? in[i] : GUARD) ? 0 : 1;
            }
            ASSERT_EQ(wrong, 0) << words << " words from word " << start;
        }
}

TEST_F(StandInSurfaces, NewSurfacesAreAllZero)
{
    for (int extra : {0, 5})
    {
        SCOPED_TRACE(extra);
        OpenDisplay(extra);
        IDirectDrawSurface7* glyph = MakeKeyedGlyph();
        glyph->Release();
        IDirectDrawSurface7* fresh = MakeGlyphSizedSurface();
        for (IDirectDrawSurface7* surface : {g_primary, g_backBuffer, g_workSurface, fresh})
        {
            DDSURFACEDESC2 locked{};
            locked.dwSize = sizeof(locked);
            ASSERT_EQ(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
            const auto* words = static_cast<const WORD*>(locked.lpSurface);
            int nonZero = 0;
            for (int y = 0; y < static_cast<int>(locked.dwHeight); ++y)
                for (int x = 0; x < static_cast<int>(locked.dwWidth); ++x)
                    nonZero += words[y * (locked.lPitch / 2) + x] == 0 ? 0 : 1;
            EXPECT_EQ(nonZero, 0);
            surface->Unlock(nullptr);
        }
        fresh->Release();
        ShutdownDisplay();
        ResetProgramGlobals();
    }
}

// Two flips inside a headless run: each presents what was just drawn into the back buffer, and
// the buffer shown before becomes the back buffer.
std::vector<std::vector<WORD>> s_presented;
std::vector<WORD> s_backAfterFirstFlip;
std::vector<WORD> s_backAfterSecondFlip;

std::vector<WORD> Contents(IDirectDrawSurface7* surface)
{
    std::vector<WORD> words;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            words.push_back(surface->At(x, y));
    return words;
}

int WINAPI FlipTwice(HINSTANCE, HINSTANCE, LPSTR, int)
{
    InitDisplay();
    IDirectDrawSurface7* const primary = g_primary;
    IDirectDrawSurface7* const back = g_backBuffer;
    FillThroughLock(g_backBuffer, Background);
    g_primary->Flip(nullptr, DDFLIP_WAIT);
    s_backAfterFirstFlip = Contents(g_backBuffer);
    FillThroughLock(g_backBuffer, GlyphPixel);
    g_primary->Flip(nullptr, DDFLIP_WAIT);
    s_backAfterSecondFlip = Contents(g_backBuffer);
    const bool sameHandles = g_primary == primary && g_backBuffer == back;
    ShutdownDisplay();
    return sameHandles ? 0 : 1;
}

TEST_F(StandInSurfaces, FlipShowsTheBackBufferAndSwapsTheTwoBuffers)
{
    HeadlessScript script;
    script.extraPitchPixels = 3;
    s_presented.clear();
    script.sink = [](const HeadlessFrame& frame) {
        std::vector<WORD> words;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                words.push_back(frame.pixels[y * frame.pitchPixels + x]);
        s_presented.push_back(words);
    };
    const HeadlessResult result = RunHeadless(script, FlipTwice);
    ResetProgramGlobals(); // the run took the display down itself
    EXPECT_EQ(result.exitCode, 0) << "the handles stay the same across flips";

    std::vector<WORD> first;
    std::vector<WORD> second;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
        {
            first.push_back(Background(x, y));
            second.push_back(GlyphPixel(x, y));
        }
    ASSERT_EQ(s_presented.size(), 2u);
    EXPECT_TRUE(s_presented[0] == first);
    EXPECT_TRUE(s_presented[1] == second);
    // After the first flip the back buffer is the buffer shown before it: still all zero.
    EXPECT_TRUE(s_backAfterFirstFlip == std::vector<WORD>(SCREEN_WIDTH * SCREEN_HEIGHT, 0));
    // After the second flip it is the first frame's buffer again.
    EXPECT_TRUE(s_backAfterSecondFlip == first);
}

enum class NullGlobal
{
    NONE,
    BACK_BUFFER,
    PRIMARY,
    WORK_SURFACE,
    DEVICE
};

struct ShutdownCase
{
    NullGlobal null;
    std::vector<std::string> events;
};

TEST_F(StandInSurfaces, ShutdownSkipsANullGlobalAndGoesOn)
{
    const ShutdownCase cases[] = {
        {NullGlobal::NONE,
         {"ReleaseBackBuffer", "ReleasePrimary", "ReleaseSurface", "RestoreDisplayMode",
          "ReleaseDevice"}},
        {NullGlobal::BACK_BUFFER,
         {"ReleasePrimary", "ReleaseSurface", "RestoreDisplayMode", "ReleaseDevice"}},
        {NullGlobal::PRIMARY,
         {"ReleaseBackBuffer", "ReleaseSurface", "RestoreDisplayMode",
          "ReleaseDeviceWithLiveSurfaces"}},
        {NullGlobal::WORK_SURFACE,
         {"ReleaseBackBuffer", "ReleasePrimary", "RestoreDisplayMode",
          "ReleaseDeviceWithLiveSurfaces"}},
        {NullGlobal::DEVICE, {"ReleaseBackBuffer", "ReleasePrimary", "ReleaseSurface"}},
    };
    for (const ShutdownCase& test : cases)
    {
        SCOPED_TRACE(static_cast<int>(test.null));
        ResetProgramGlobals();
        OpenDisplay();
        IDirectDraw7* device = g_directDraw;
        IDirectDrawSurface7* primary = g_primary;
        IDirectDrawSurface7* work = g_workSurface;
        switch (test.null)
        {
        case NullGlobal::NONE:
            break;
        case NullGlobal::BACK_BUFFER:
            g_backBuffer = nullptr; // the primary surface still frees it with the chain
            break;
        case NullGlobal::PRIMARY:
            g_primary = nullptr;
            break;
        case NullGlobal::WORK_SURFACE:
            g_workSurface = nullptr;
            break;
        case NullGlobal::DEVICE:
            g_directDraw = nullptr;
            break;
        }
        std::vector<std::string> events;
        g_standInTrace = RecordEventNames(events);
        ShutdownDisplay();
        g_standInTrace = nullptr;
        EXPECT_EQ(events, test.events);

        // Free what the skipped step left, without touching the device released before it.
        if (test.null == NullGlobal::PRIMARY)
        {
            primary->device = nullptr;
            primary->backBuffer->device = nullptr;
            primary->Release();
        }
        if (test.null == NullGlobal::WORK_SURFACE)
        {
            work->device = nullptr;
            work->Release();
        }
        if (test.null == NullGlobal::DEVICE)
            device->Release();
        g_directDraw = nullptr;
    }
}

} // namespace
