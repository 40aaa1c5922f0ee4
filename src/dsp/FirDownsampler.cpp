#include "dsp/FirDownsampler.h"

#include "dsp/PairDot.h"
#include "dsp/VectorKernels.h"

#include <algorithm>
#include <cstring>

void FirDownsampler::prepare (const std::vector<double>& taps, int newFactor)
{
    factor = std::max (newFactor, 1);
    reversedTaps.assign (taps.rbegin(), taps.rend());
    duplicatedTaps.resize (reversedTaps.size() * 2);

    for (size_t i = 0; i < reversedTaps.size(); ++i)
        duplicatedTaps[2 * i] = duplicatedTaps[2 * i + 1] = reversedTaps[i];

    work.setSize (0);
    work.ensureCapacity ((uint32_t) reversedTaps.size() + reservedFrames);
    reset();
}

void FirDownsampler::reserve (uint32_t maxInputFrames)
{
    reservedFrames = std::max (reservedFrames, maxInputFrames);
    work.ensureCapacity ((uint32_t) reversedTaps.size() + reservedFrames);
}

void FirDownsampler::reset() noexcept
{
    work.clear();
    phase = 0;
}

uint32_t FirDownsampler::getOutputCount (uint32_t n) const noexcept
{
    const auto f = (uint32_t) factor;
    const auto firstKept = (f - phase) % f;
    return n > firstKept ? (n - 1 - firstKept) / f + 1 : 0;
}

uint32_t FirDownsampler::process (const StereoPair* in, uint32_t n, StereoPair* out)
{
    const auto f = (uint32_t) factor;
    const auto count = getOutputCount (n);
    const auto firstKept = (f - phase) % f;
    phase = (uint32_t) ((phase + (uint64_t) n) % f);

    const auto numTaps = (uint32_t) reversedTaps.size();

    if (numTaps == 0)
    {
        std::memset (static_cast<void*> (out), 0, sizeof (StereoPair) * count);
        return count;
    }

    // Output frame k is the window of numTaps input frames ending at input
    // frame firstKept + k * f. Windows that reach back into the history
    // read the work buffer (the history, then the block's first frames);
    // the others lie within the block and read it where it is, so only
    // about twice the history is copied per block, not the whole block.
    const auto history = numTaps - 1;
    const auto copied = std::min (n, history);
    work.setSize (history + copied);
    auto* w = work.getData();
    std::memcpy (static_cast<void*> (w + history), in, sizeof (StereoPair) * copied);

    // Output k's window starts at firstKept + k * f in the work buffer's
    // frames, at that minus the history in the block's.
    const auto fromWork = std::min (count, history > firstKept ? (history - firstKept + f - 1) / f : 0u);
    const auto firstInBlock = count > fromWork ? firstKept + fromWork * f - history : 0u;

    if (const auto* kernels = VectorKernels::active())
    {
        kernels->decimate (duplicatedTaps.data(), numTaps, reinterpret_cast<const double*> (w), firstKept, f, fromWork,
                           reinterpret_cast<double*> (out));

        if (count > fromWork)
            kernels->decimate (duplicatedTaps.data(), numTaps, reinterpret_cast<const double*> (in), firstInBlock, f,
                               count - fromWork, reinterpret_cast<double*> (out + fromWork));
    }
    else
    {
        for (uint32_t k = 0; k < fromWork; ++k)
            out[k] = Pairs::dot (reversedTaps.data(), w + firstKept + k * f, numTaps);

        for (uint32_t k = fromWork; k < count; ++k)
            out[k] = Pairs::dot (reversedTaps.data(), in + firstInBlock + (k - fromWork) * f, numTaps);
    }

    // The history for the next block: the last numTaps - 1 frames so far.
    if (n >= history)
        std::memcpy (static_cast<void*> (w), in + (n - history), sizeof (StereoPair) * history);
    else
        std::memmove (static_cast<void*> (w), w + n, sizeof (StereoPair) * history);

    return count;
}
