// The 5-6-5 to RGBA expansion eight words at a time in wasm SIMD128 registers.
#include "rgba.h"

#include <wasm_simd128.h>

namespace
{

inline v128_t Splat(std::uint16_t value)
{
    return wasm_i16x8_splat(static_cast<std::int16_t>(value));
}

// Each channel's top bits moved to the top of its byte and its own top bits again below them,
// in 16-bit lanes: red and green as the low and high byte of one lane, blue and alpha of another.
inline v128_t RedGreen(v128_t w)
{
    const v128_t red =
        wasm_v128_or(wasm_v128_and(wasm_u16x8_shr(w, 8), Splat(0x00F8)), wasm_u16x8_shr(w, 13));
    const v128_t green = wasm_v128_or(wasm_v128_and(wasm_i16x8_shl(w, 5), Splat(0xFC00)),
                                      wasm_v128_and(wasm_u16x8_shr(w, 1), Splat(0x0300)));
    return wasm_v128_or(red, green);
}

inline v128_t BlueAlpha(v128_t w)
{
    const v128_t blue = wasm_v128_or(wasm_v128_and(wasm_i16x8_shl(w, 3), Splat(0x00F8)),
                                     wasm_v128_and(wasm_u16x8_shr(w, 2), Splat(0x0007)));
    return wasm_v128_or(blue, Splat(0xFF00));
}

} // namespace

int ExpandRowToRgbaSimd128(const std::uint16_t* words, int count, std::uint32_t* rgba)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const v128_t w = wasm_v128_load(words + i);
        const v128_t redGreen = RedGreen(w);
        const v128_t blueAlpha = BlueAlpha(w);
        wasm_v128_store(rgba + i,
                        wasm_i16x8_shuffle(redGreen, blueAlpha, 0, 8, 1, 9, 2, 10, 3, 11));
        wasm_v128_store(rgba + i + 4,
                        wasm_i16x8_shuffle(redGreen, blueAlpha, 4, 12, 5, 13, 6, 14, 7, 15));
    }
    return i;
}
