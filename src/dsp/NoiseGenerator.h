#pragma once

#include "dsp/StereoPair.h"

#include <cmath>

/** The deterministic chaotic noise generator, one state per channel:
    u' = frac ((u + (u + 19)^2) / 2), with frac the part after truncation
    towards zero. From the seeds the state lies in 0..1 after one step. */
namespace NoiseGenerator
{
/** The nearest doubles to 1900/99 (first channel) and 200/11 (second). */
inline constexpr double firstChannelSeed = 19.19191919191919;
inline constexpr double secondChannelSeed = 18.181818181818183;

inline StereoPair seeds() noexcept { return Pairs::fromChannels (firstChannelSeed, secondChannelSeed); }

inline double step (double u) noexcept
{
    const double y = (u + (u + 19.0) * (u + 19.0)) / 2.0;
    return y - std::trunc (y);
}

inline StereoPair step (StereoPair u) noexcept { return Pairs::fromLanes (step (u[0]), step (u[1])); }
} // namespace NoiseGenerator
