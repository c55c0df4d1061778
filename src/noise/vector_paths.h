// The paths the noise code's speed-ups take, the one probe of the processor, and the choice of
// path that the smoothing, the table fill, the generator and the frame all follow.
#pragma once

// The instruction sets this build carries forms for, as src/CMakeLists.txt decided.
constexpr bool BUILD_HAS_SSE2 = TVSTATIC_HAVE_SSE2 != 0;
constexpr bool BUILD_HAS_AVX2 = TVSTATIC_HAVE_AVX2 != 0;
constexpr bool BUILD_HAS_AVX512 = TVSTATIC_HAVE_AVX512 != 0;
constexpr bool BUILD_HAS_SIMD128 = TVSTATIC_HAVE_SIMD128 != 0;
constexpr bool BUILD_HAS_NEON = TVSTATIC_HAVE_NEON != 0;

// One path per instruction set. PLAIN is the reference of every step: the smoothing one pixel
// at a time, the table fill one draw at a time. SCALAR is the fast forms that need no vector
// unit: the table fill from numbers drawn in bulk. SSE2 adds the smoothing's SSE2 wavefront.
// AVX2 and AVX512 run the frame on levels (levels.h), with its byte-lane smoothing in AVX2 or
// AVX-512BW registers, and the generator and table fill in AVX2; a frame whose ring or table
// has no levels takes the SSE2 words there. SIMD128, the wasm build's, runs the frame on levels
// in wasm SIMD128 registers and everything else as SCALAR does (a frame without levels on the
// plain words). NEON, the 64-bit ARM build's, does the same in NEON registers. Every path gives
// the same words and leaves the generator in the same state.
enum class VectorPath
{
    PLAIN,
    SCALAR,
    SSE2,
    AVX2,
    AVX512,
    SIMD128,
    NEON,
};

// True on the paths of processors with AVX2, AVX2 and AVX512: they take the AVX2 generator and
// table fill, and their frames run on levels.
constexpr bool PathHasAvx2(VectorPath path)
{
    switch (path)
    {
    case VectorPath::AVX2:
    case VectorPath::AVX512:
        return true;
    case VectorPath::PLAIN:
    case VectorPath::SCALAR:
    case VectorPath::SSE2:
    case VectorPath::SIMD128:
    case VectorPath::NEON:
        break;
    }
    return false;
}

// True on the paths whose frames run on levels (levels.h): AVX2, AVX512, SIMD128 and NEON.
constexpr bool PathRunsOnLevels(VectorPath path)
{
    return PathHasAvx2(path) || path == VectorPath::SIMD128 || path == VectorPath::NEON;
}

// True when this build has the path and the processor can run it. PLAIN and SCALAR always can.
bool VectorPathSupported(VectorPath path);

// Called by RenderFrame, the smoothing, the composition, BuildNoiseTables and DrawRandomNumbers:
// the path they take, the fastest supported one (AVX512, AVX2, SSE2, SIMD128, NEON or
// SCALAR) unless
// SetVectorPath chose another. The processor is probed on the first call.
VectorPath ActiveVectorPath();

// For tests and benchmarks: makes every step take `path`. An unsupported path is refused (the
// active path stays) and false is returned.
bool SetVectorPath(VectorPath path);
