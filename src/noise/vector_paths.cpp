// The processor probe and the one active path.
#include "noise/vector_paths.h"

#include <initializer_list>

namespace
{

// Chooses one instruction-set path for the noise code and remembers it. VectorPathSupported
// combines the build's constants with a processor probe, and both the automatic choice and
// SetVectorPath go through it. s_activePath counts as a choice only once s_pathChosen is true, so
// a path set before the first query is not overwritten by the automatic one.
bool s_pathChosen = false;
VectorPath s_activePath = VectorPath::PLAIN;

struct ProcessorSets
{
    bool avx2 = false;
    bool avx512bw = false;
};

// Only builds for x86-64 know the probe's builtins.
ProcessorSets ProbeProcessor()
{
    ProcessorSets sets;
#if TVSTATIC_HAVE_AVX2
    __builtin_cpu_init();
    sets.avx2 = __builtin_cpu_supports("avx2") != 0;
    sets.avx512bw =
        __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
#endif
    return sets;
}

const ProcessorSets& Processor()
{
    // Being a function-local static, the probe runs once, on first use, and later calls reuse its
    // answer.
    static const ProcessorSets s_sets = ProbeProcessor();
    return s_sets;
}

VectorPath FastestSupportedPath()
{
    // An ARM build carries NEON alone, and every AArch64 processor has it.
    if constexpr (BUILD_HAS_NEON)
        return VectorPath::NEON;
    for (VectorPath path :
         {VectorPath::AVX512, VectorPath::AVX2, VectorPath::SSE2, VectorPath::SIMD128})
        if (VectorPathSupported(path))
            return path;
    return VectorPath::SCALAR;
}

} // namespace

bool VectorPathSupported(VectorPath path)
{
    switch (path)
    {
    case VectorPath::PLAIN:
    case VectorPath::SCALAR:
        return true;
    case VectorPath::SSE2:
        return BUILD_HAS_SSE2;
    case VectorPath::AVX2:
        return BUILD_HAS_AVX2 && Processor().avx2;
    case VectorPath::AVX512:
        return BUILD_HAS_AVX512 && Processor().avx2 && Processor().avx512bw;
    // No probe on wasm: a build with it runs where wasm runs.
    case VectorPath::SIMD128:
        return BUILD_HAS_SIMD128;
    // Nor on 64-bit ARM, where every processor has NEON.
    case VectorPath::NEON:
        return BUILD_HAS_NEON;
    }
    return false;
}

VectorPath ActiveVectorPath()
{
    if (!s_pathChosen)
    {
        s_activePath = FastestSupportedPath();
        s_pathChosen = true;
    }
    return s_activePath;
}

bool SetVectorPath(VectorPath path)
{
    if (!VectorPathSupported(path))
        return false;
    s_activePath = path;
    s_pathChosen = true;
    return true;
}
