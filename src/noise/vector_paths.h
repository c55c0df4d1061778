// The paths the noise code's speed-ups take, the one probe of the processor, and the choice of
// path that the smoothing, the table fill and the composition's row copy all follow.
#pragma once

// The builds that carry the forms for an instruction set: SSE2 on x86-64 (and 32-bit x86 built
// with it), AVX2 on x86-64 outside Windows (gcc for 64-bit Windows does not align the stack for
// 32-byte spills, so AVX2 code built there can fault on an aligned spill), and AVX-512BW where
// AVX2 is. src/CMakeLists.txt builds the *_avx2.cpp files with -mavx2 and the *_avx512.cpp files
// with -mavx512f -mavx512bw wherever this says so.
#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#define TVSTATIC_HAVE_SSE2 1
#endif
#if defined(__x86_64__) && !defined(_WIN32)
#define TVSTATIC_HAVE_AVX2 1
#define TVSTATIC_HAVE_AVX512 1
#endif

// Slowest first. PLAIN is the reference of every step: the smoothing one pixel at a time, the
// table fill one draw at a time, the composed rows copied by memcpy. SCALAR is the fast forms
// that need no vector unit: the table fill from numbers drawn in bulk; the smoothing and the row
// copy have no such form and take the reference. SSE2 adds the smoothing's SSE2 wavefront. AVX2
// has the AVX2 wavefront, the generator and table words eight and sixteen at a time, and the
// AVX2 row copy; it stays as the word path of AVX2 processors for tests and benchmarks.
// AVX2_LEVELS is AVX2 with the frame on levels: the composition reads the level tables into level
// sums and the smoothing runs in byte lanes (smooth_levels.h), wherever the work surface's ring
// allows it; elsewhere it takes the AVX2 forms. AVX512_LEVELS is AVX2_LEVELS with the byte-lane
// smoothing in AVX-512BW registers. Every path gives the same words and leaves the generator in
// the same state.
enum class VectorPath
{
    PLAIN,
    SCALAR,
    SSE2,
    AVX2,
    AVX2_LEVELS,
    AVX512_LEVELS,
};

// True for the paths that take the AVX2 generator, table fill, row copy and word smoothing.
constexpr bool PathHasAvx2(VectorPath path)
{
    return path >= VectorPath::AVX2;
}

// True for the paths on which RenderFrame composes and smooths levels.
constexpr bool PathReadsLevels(VectorPath path)
{
    return path >= VectorPath::AVX2_LEVELS;
}

// True when this build has the path and the processor can run it. PLAIN and SCALAR always can.
bool VectorPathSupported(VectorPath path);

// Called by RenderFrame, the smoothing, the composition, BuildNoiseTables and DrawRandomNumbers:
// the path they take, the fastest supported one (AVX512_LEVELS, AVX2_LEVELS, SSE2 or SCALAR)
// unless SetVectorPath chose another. The processor is probed on the first call.
VectorPath ActiveVectorPath();

// For tests and benchmarks: makes every step take `path`. An unsupported path is refused (the
// active path stays) and false is returned.
bool SetVectorPath(VectorPath path);
