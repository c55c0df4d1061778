// The processor probe and the one active path.
#include "noise/vector_paths.h"

#include <initializer_list>

namespace
{

bool s_pathChosen = false;
VectorPath s_activePath = VectorPath::PLAIN;

bool CpuHasAvx2()
{
#if defined(TVSTATIC_HAVE_AVX2)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

bool CpuHasAvx512bw()
{
#if defined(TVSTATIC_HAVE_AVX512)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
#else
    return false;
#endif
}

VectorPath FastestSupportedPath()
{
    for (VectorPath path : {VectorPath::AVX512_LEVELS, VectorPath::AVX2_LEVELS, VectorPath::SSE2})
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
#if defined(TVSTATIC_HAVE_SSE2)
        return true;
#else
        return false;
#endif
    case VectorPath::AVX2:
    case VectorPath::AVX2_LEVELS:
        return CpuHasAvx2();
    case VectorPath::AVX512_LEVELS:
        return CpuHasAvx2() && CpuHasAvx512bw();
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
