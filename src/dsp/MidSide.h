#pragma once

#include "dsp/StereoPair.h"

#include <cstdint>

/** Mid/side framing of the strip's stages. Encoding puts the mid (L + R) / 2
    in the first (left) channel and the half difference (R - L) / 2 in the
    second; decoding an encoded pair gives L and R back. */
namespace MidSide
{
inline void encode (StereoPair* frames, uint32_t numFrames) noexcept
{
    for (uint32_t i = 0; i < numFrames; ++i)
    {
        const double L = frames[i][Pairs::leftLane], R = frames[i][Pairs::rightLane];
        frames[i] = Pairs::fromChannels ((L + R) * 0.5, (R - L) * 0.5);
    }
}

inline void decode (StereoPair* frames, uint32_t numFrames) noexcept
{
    for (uint32_t i = 0; i < numFrames; ++i)
    {
        const double M = frames[i][Pairs::leftLane], S = frames[i][Pairs::rightLane];
        frames[i] = Pairs::fromChannels ((M - S) * 0.5 * 2.0, (M + S) * 0.5 * 2.0);
    }
}
} // namespace MidSide
