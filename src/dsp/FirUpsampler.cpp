#include "dsp/FirUpsampler.h"

#include "dsp/PairDot.h"
#include "dsp/VectorKernels.h"

#include <algorithm>
#include <cstring>

void FirUpsampler::prepare (const std::vector<double>& taps, int newFactor)
{
    factor = std::max (newFactor, 1);
    const auto numTaps = (uint32_t) taps.size();
    tapsPerPhase = (numTaps + (uint32_t) factor - 1) / (uint32_t) factor;

    phases.assign ((size_t) factor * tapsPerPhase, 0.0);

    for (uint32_t r = 0; r < (uint32_t) factor; ++r)
    {
        auto* phase = phases.data() + (size_t) r * tapsPerPhase;

        for (uint32_t j = 0; j < tapsPerPhase; ++j)
        {
            const auto k = r + j * (uint32_t) factor;

            if (k < numTaps)
                phase[tapsPerPhase - 1 - j] = (double) factor * taps[k];
        }
    }

    interleaved.assign ((size_t) factor * tapsPerPhase * 2, 0.0);

    for (uint32_t r = 0; r < (uint32_t) factor; ++r)
        for (uint32_t j = 0; j < tapsPerPhase; ++j)
        {
            const auto at = ((size_t) j * (uint32_t) factor + r) * 2;
            interleaved[at] = interleaved[at + 1] = phases[(size_t) r * tapsPerPhase + j];
        }

    work.setSize (0);
    work.ensureCapacity (tapsPerPhase + reservedFrames);
    reset();
}

void FirUpsampler::reserve (uint32_t maxInputFrames)
{
    reservedFrames = std::max (reservedFrames, maxInputFrames);
    work.ensureCapacity (tapsPerPhase + reservedFrames);
}

void FirUpsampler::reset() noexcept { work.clear(); }

void FirUpsampler::process (const StereoPair* in, uint32_t n, StereoPair* out)
{
    if (tapsPerPhase == 0)
    {
        std::memset (static_cast<void*> (out), 0, sizeof (StereoPair) * n * (uint32_t) factor);
        return;
    }

    const auto history = tapsPerPhase - 1;
    work.setSize (history + n);
    auto* w = work.getData();
    std::memcpy (static_cast<void*> (w + history), in, sizeof (StereoPair) * n);

    if (const auto* kernels = VectorKernels::activeFitting ((uint32_t) factor))
    {
        kernels->interpolate (interleaved.data(), tapsPerPhase, (uint32_t) factor, reinterpret_cast<const double*> (w),
                              n, reinterpret_cast<double*> (out));
        std::memmove (static_cast<void*> (w), w + n, sizeof (StereoPair) * history);
        return;
    }

    for (uint32_t i = 0; i < n; ++i)
    {
        const auto* window = w + i;
        auto* o = out + (size_t) i * (uint32_t) factor;

        for (int r = 0; r < factor; ++r)
            o[r] = Pairs::dot (phases.data() + (size_t) r * tapsPerPhase, window, tapsPerPhase);
    }

    std::memmove (static_cast<void*> (w), w + n, sizeof (StereoPair) * history);
}
