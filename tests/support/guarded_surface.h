// A 320 x 240 work surface in plain memory for the composition and smoothing tests, with guard
// words on both sides: what those may write, and what they must leave as it was.
#pragma once

#include "display/pixel565.h"

#include <cstddef>
#include <string>
#include <vector>

// 240 rows of `pitch` words in a buffer that holds GUARD_WORDS guard words before the first
// row and after the last; `shift` more words in front move the surface off its natural
// alignment. The words past column 319 of each row are the pitch's spare words.
struct GuardedSurface
{
    static constexpr int GUARD_WORDS = 64;

    explicit GuardedSurface(int pitchPixels, int shiftWords = 0, Pixel565 fill = 0);

    Pixel565* Pixels() { return words.data() + GUARD_WORDS + shift; }
    Pixel565& At(int x, int y) { return Pixels()[y * pitch + x]; }

    // Whether word `index` of the buffer lies in the composed area (x 1 to 318, y 1 to 238),
    // the only words the composition and the smoothing write.
    bool InComposedArea(std::size_t index) const;
    // Sets every word outside the composed area to `value`: the ring, the spare words and the
    // guards.
    void FillOutside(Pixel565 value);
    // How many words outside the composed area are not `value`.
    int ChangedOutside(Pixel565 value) const;
    // How many words outside the composed area differ from those of `before`, a surface of the
    // same shape.
    int ChangedOutside(const GuardedSurface& before) const;

    int pitch;
    int shift;
    std::vector<Pixel565> words;
};

// Where two surfaces of the same shape first differ, as "word N (x X, y Y): 0xAAAA, expected
// 0xBBBB" counted from the first pixel, or "" when every word is the same.
std::string FirstDifference(const GuardedSurface& actual, const GuardedSurface& expected);

// Under AddressSanitizer, makes the guards and the spare words unreadable (`poison`) or readable
// again, so that a stray read fails a test as surely as a stray write; elsewhere does nothing.
// The shadow memory works in 8-byte granules, so a row's last few spare bytes may stay readable.
void PoisonGuards(GuardedSurface& surface, bool poison);
