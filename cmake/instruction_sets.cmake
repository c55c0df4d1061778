# Which instruction sets this build carries forms for, decided here alone, and the files that
# carry them. The code sees the choice as TVSTATIC_HAVE_SSE2, TVSTATIC_HAVE_AVX2,
# TVSTATIC_HAVE_AVX512, TVSTATIC_HAVE_SIMD128 and TVSTATIC_HAVE_NEON, each 0 or 1 (src/CMakeLists.txt defines them
# for every target).
#
# SSE2 on x86-64, where it needs no flag; AVX2 and AVX-512BW on x86-64 too, Windows included.
# Windows only guarantees a 16-byte aligned stack, but Debian's mingw-w64 gcc spills 32- and
# 64-byte registers with unaligned moves; TVSTATIC_AVX_ON_WINDOWS set to 0 leaves them out there.
# Never in a wasm build, which has wasm SIMD128 instead. A wasm module cannot probe for it (an
# engine without it refuses the whole module), so the web site carries two builds, one with it
# and one without (TVSTATIC_WASM_SIMD128 OFF), and the page chooses. NEON on 64-bit ARM: every
# AArch64 processor has it, and the compiler needs no flag for it.
option(TVSTATIC_WASM_SIMD128 "Build the wasm SIMD128 forms into a wasm build" ON)
set(TVSTATIC_AVX_ON_WINDOWS 1)
set(TVSTATIC_HAVE_SSE2 0)
set(TVSTATIC_HAVE_AVX2 0)
set(TVSTATIC_HAVE_AVX512 0)
set(TVSTATIC_HAVE_SIMD128 0)
set(TVSTATIC_HAVE_NEON 0)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND NOT EMSCRIPTEN
   AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    set(TVSTATIC_HAVE_SSE2 1)
    if(NOT WIN32 OR TVSTATIC_AVX_ON_WINDOWS)
        set(TVSTATIC_HAVE_AVX2 1)
        set(TVSTATIC_HAVE_AVX512 1)
    endif()
endif()
if(EMSCRIPTEN AND TVSTATIC_WASM_SIMD128)
    set(TVSTATIC_HAVE_SIMD128 1)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$" AND NOT WIN32
   AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    set(TVSTATIC_HAVE_NEON 1)
endif()

# The files of one instruction set each are named for it (*_sse2.cpp, *_avx2.cpp, *_avx512.cpp,
# *_simd128.cpp, *_neon.cpp): tvstatic_instruction_set_sources(out folder) puts those of `folder` (below the calling
# directory) that this build carries into `out`, and builds each with its set's flags.
set(TVSTATIC_FLAGS_sse2 "")
set(TVSTATIC_FLAGS_avx2 -mavx2)
# gcc 12's AVX-512 intrinsics pass _mm512_undefined_epi32() as the unused source of their
# builtins, which its own uninitialised-value warnings then report from inside the headers.
set(TVSTATIC_FLAGS_avx512 -mavx2 -mavx512f -mavx512bw $<$<CXX_COMPILER_ID:GNU>:-Wno-uninitialized>)
# On Windows the assembler turns any aligned vector move that a compiler still emits into its
# unaligned form, so that a 32- or 64-byte spill to the 16-byte aligned stack cannot fault.
if(WIN32)
    list(APPEND TVSTATIC_FLAGS_avx2 -Wa,-muse-unaligned-vector-move)
    list(APPEND TVSTATIC_FLAGS_avx512 -Wa,-muse-unaligned-vector-move)
endif()
set(TVSTATIC_FLAGS_simd128 -msimd128)
set(TVSTATIC_FLAGS_neon "")
function(tvstatic_instruction_set_sources out folder)
    set(files)
    foreach(set sse2 avx2 avx512 simd128 neon)
        string(TOUPPER ${set} name)
        if(TVSTATIC_HAVE_${name})
            file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_${set}.cpp)
            if(TVSTATIC_FLAGS_${set})
                set_property(SOURCE ${found} APPEND PROPERTY COMPILE_OPTIONS ${TVSTATIC_FLAGS_${set}})
            endif()
            list(APPEND files ${found})
        endif()
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()
