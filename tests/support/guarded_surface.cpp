// The guarded work surface of the composition and smoothing tests.
#include "support/guarded_surface.h"

#include "display/display.h"
#include "noise/static_area.h"

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// Keeps the guards, the spare words and the pixels in one flat vector, so that a single loop over
// buffer indices reaches them all. InComposedArea turns an index back into a column and row, and
// the filling and counting methods ask it which words lie outside. Those loops and FirstDifference
// read the guards too, so guards poisoned by PoisonGuards must be made readable again before they
// run.
GuardedSurface::GuardedSurface(int pitchPixels, int shiftWords, Pixel565 fill)
    : pitch(pitchPixels), shift(shiftWords),
      words(static_cast<std::size_t>(2 * GUARD_WORDS + shiftWords + SCREEN_HEIGHT * pitchPixels),
            fill)
{
}

bool GuardedSurface::InComposedArea(std::size_t index) const
{
    // Signed, so that a word before the first pixel gives a negative offset instead of wrapping.
    // With pitch 320 and no shift, index 385 is offset 321: column 1 of row 1.
    const long offset = static_cast<long>(index) - GUARD_WORDS - shift;
    if (offset < 0 || offset >= static_cast<long>(SCREEN_HEIGHT) * pitch)
        return false;
    const long x = offset % pitch;
    const long y = offset / pitch;
    // Spare words have x of 320 or more, so the column test already puts them outside.
    return y >= STATIC_FIRST_ROW && y <= STATIC_LAST_ROW && x >= STATIC_FIRST_COLUMN &&
           x < STATIC_FIRST_COLUMN + STATIC_COLUMNS;
}

void GuardedSurface::FillOutside(Pixel565 value)
{
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!InComposedArea(i))
            words[i] = value;
}

int GuardedSurface::ChangedOutside(Pixel565 value) const
{
    int changed = 0;
    for (std::size_t i = 0; i < words.size(); ++i)
        changed += !InComposedArea(i) && words[i] != value ? 1 : 0;
    return changed;
}

int GuardedSurface::ChangedOutside(const GuardedSurface& before) const
{
    int changed = 0;
    // Indexes `before` without a bounds check, so both surfaces need the same pitch and shift.
    for (std::size_t i = 0; i < words.size(); ++i)
        changed += !InComposedArea(i) && words[i] != before.words[i] ? 1 : 0;
    return changed;
}

std::string FirstDifference(const GuardedSurface& actual, const GuardedSurface& expected)
{
    for (std::size_t i = 0; i < actual.words.size(); ++i)
    {
        if (actual.words[i] == expected.words[i])
            continue;
        // A difference in the front guard prints a negative word: index 60 with no shift is word
        // -4.
        const long offset = static_cast<long>(i) - GuardedSurface::GUARD_WORDS - actual.shift;
        char text[96];
        std::snprintf(text, sizeof(text), "word %ld (x %ld, y %ld): 0x%04X, expected 0x%04X",
                      offset, offset % actual.pitch, offset / actual.pitch, actual.words[i],
                      expected.words[i]);
        return text;
    }
    return "";
}

void PoisonGuards([[maybe_unused]] GuardedSurface& surface, [[maybe_unused]] bool poison)
{
#if defined(__SANITIZE_ADDRESS__)
    auto mark = [poison](const void* begin, std::size_t bytes) {
        if (poison)
            ASAN_POISON_MEMORY_REGION(begin, bytes);
        else
            ASAN_UNPOISON_MEMORY_REGION(begin, bytes);
    };
    Pixel565* pixels = surface.Pixels();
    // The front region includes the shift words, so it ends right at the first pixel.
    mark(surface.words.data(),
         static_cast<std::size_t>(GuardedSurface::GUARD_WORDS + surface.shift) * sizeof(Pixel565));
    mark(pixels + SCREEN_HEIGHT * surface.pitch, GuardedSurface::GUARD_WORDS * sizeof(Pixel565));
    for (int y = 0; y < SCREEN_HEIGHT && surface.pitch > SCREEN_WIDTH; ++y)
        mark(pixels + y * surface.pitch + SCREEN_WIDTH,
             static_cast<std::size_t>(surface.pitch - SCREEN_WIDTH) * sizeof(Pixel565));
#endif
}
