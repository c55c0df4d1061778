// The byte-lane strips' loads of a lane's sums and stores of handed-on quarters in 128-bit x86
// registers, for levels_avx2.cpp and levels_avx512.cpp. Internal linkage (HACKING.md:
// per-instruction-set files).
#pragma once

#include "noise/avx2_words.h"
#include "noise/levels_strips.h"

#include <cstdint>

namespace
{

inline __m128i Load128(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The sums of sixteen steps of lane `Lane`, from the sums and the above row at the strip's step:
// what the lane adds to its neighbours' quarters. The strip's first lane adds the row above.
template <int Lane> inline __m128i LaneSums(const std::uint8_t* sums, const std::uint8_t* above)
{
    const __m128i own = Load128(sums + LaneOffset(Lane));
    if constexpr (Lane == 0)
        return _mm_add_epi8(own, Load128(above));
    return own;
}

// The quarters of sixteen sums, for the next strip (SmoothInLevelStrips).
inline void StoreQuarters(std::uint8_t* to, const std::uint8_t* sums)
{
    const __m128i quarters = _mm_and_si128(_mm_srli_epi16(Load128(sums), 2), _mm_set1_epi8(7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), quarters);
}

} // namespace
