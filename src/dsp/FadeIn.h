#pragma once

#include "dsp/StereoPair.h"

#include <cstdint>

/** The output's fade-in after every reset: frames are multiplied by a gain
    that rises linearly from 0 by 1 / (rate / 100) per frame, reaching full
    level after 10 ms. The gain is the caller's, so the ramp continues
    across block boundaries; once it reaches 1 nothing is touched. */
namespace FadeIn
{
inline void process (StereoPair* frames, uint32_t numFrames, double& gain, double sampleRate) noexcept
{
    if (! (gain < 1.0))
        return;

    const double step = 1.0 / (sampleRate / 100.0);
    double F = gain;

    for (uint32_t i = 0; i < numFrames && F < 1.0; ++i)
    {
        frames[i] = frames[i] * F;
        F = F + step;
    }

    gain = F;
}
} // namespace FadeIn
