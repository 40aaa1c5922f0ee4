#pragma once

#include "dsp/StereoPair.h"
#include "dsp/VectorKernels.h"

#include <cmath>
#include <cstdint>

/** The strip's soft clipper: x <- tanh (k x) / k with k = 10 s^2 for a
    strength s in 0..1. Unity gain for small signals; the output never
    exceeds +-1/k (+-0.1 at s = 1, +-0.4 at s = 0.5, +-10 at s = 0.1). */
namespace Saturation
{
/** The exact scalar evaluation, one library tanh per sample and channel. */
inline void processReference (StereoPair* frames, uint32_t numFrames, double strength) noexcept
{
    if (strength == 0.0)
        return;

    const double k = 10.0 * strength * strength;

    for (uint32_t i = 0; i < numFrames; ++i)
    {
        const StereoPair x = frames[i];
        frames[i] = Pairs::fromLanes (std::tanh (k * x[0]) / k, std::tanh (k * x[1]) / k);
    }
}

/** Saturates `frames` in place; a strength of 0 leaves them untouched
    (and keeps the division away from k = 0). Uses the vector kernels of
    SimdLevel::active(), or processReference at the reference level. */
inline void process (StereoPair* frames, uint32_t numFrames, double strength) noexcept
{
    if (strength == 0.0)
        return;

    if (const auto* kernels = VectorKernels::active())
    {
        auto* lanes = reinterpret_cast<double*> (frames);
        kernels->softClip (lanes, lanes, 2 * numFrames, 10.0 * strength * strength);
        return;
    }

    processReference (frames, numFrames, strength);
}
} // namespace Saturation
