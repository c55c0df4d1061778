// The vector forms of the in-place smoothing, and the choice among them made once at run time.
#pragma once

#include "display/pixel565.h"

#include <cstddef>

// The implementations of the smoothing, slowest first. PLAIN is the one-pixel-at-a-time loop.
enum class SmoothingPath
{
    PLAIN,
    SSE2,
    AVX2,
};

// True when this build has the path and the processor can run it. PLAIN always can.
bool SmoothingPathSupported(SmoothingPath path);

// The path SmoothStatic takes: the fastest supported one unless SetSmoothingPath chose another.
SmoothingPath ActiveSmoothingPath();

// For tests and benchmarks: makes SmoothStatic take `path`. An unsupported path is refused
// (the active path stays) and false is returned.
bool SetSmoothingPath(SmoothingPath path);

// Both give the same words as SmoothStaticReference for any input, any pitch of at least 320
// pixels and any ring; call them only when SmoothingPathSupported says so. They run a wavefront
// over strips of rows, one row per vector lane, through static scratch rows: nothing is
// allocated and nothing outside rows 0 to 239, columns 0 to 319 is read or written.
void SmoothStaticSse2(Pixel565* surface, int pitch);
void SmoothStaticAvx2(Pixel565* surface, int pitch);

// Copies `words` words (at least 16) with unaligned loads and, past the first 32 bytes, stores
// aligned to the destination: a composed row starts one word into a surface row, and stores
// that cross cache lines cost about twice. Call it only when SmoothingPathSupported(AVX2).
void CopyWordsAvx2(Pixel565* to, const Pixel565* from, std::size_t words);
