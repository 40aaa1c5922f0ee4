/*
 * Builds FirUpsampler's polyphase tables and runs its block interpolation. prepare() must come
 * first: it splits the taps into reversed per-phase arrays and a lane-duplicated copy, then clears
 * the history. process() reads each window from either the work buffer or the block, and keeps the
 * newest input frames as the next history.
 */
#include "dsp/FirUpsampler.h"

#include "dsp/PairDot.h"
#include "dsp/VectorKernels.h"

#include <algorithm>
#include <cstring>

void FirUpsampler::prepare (const std::vector<double>& taps, int newFactor)
{
    // A factor below 1 becomes 1, so no division or loop below sees zero.
    factor = std::max (newFactor, 1);
    const auto numTaps = (uint32_t) taps.size();
    // Rounded up: 7 taps at factor 2 give 4 per phase, taps 0, 2, 4, 6 in one phase and 1, 3, 5
    // plus a zero in the other.
    tapsPerPhase = (numTaps + (uint32_t) factor - 1) / (uint32_t) factor;

    phases.assign ((size_t) factor * tapsPerPhase, 0.0);

    for (uint32_t r = 0; r < (uint32_t) factor; ++r)
    {
        auto* phase = phases.data() + (size_t) r * tapsPerPhase;

        for (uint32_t j = 0; j < tapsPerPhase; ++j)
        {
            const auto k = r + j * (uint32_t) factor;

            // Stored reversed so the oldest input meets the last tap, and times factor to make up
            // for the inserted zeros; slots past the taps stay zero.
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
    // With no taps, all n * factor output frames are zero.
    if (tapsPerPhase == 0)
    {
        std::memset (static_cast<void*> (out), 0, sizeof (StereoPair) * n * (uint32_t) factor);
        return;
    }

    // Output frames i come from the window of input frames i - history to
    // i. Windows that reach back into the history read the work buffer (the
    // history, then the block's first frames); the others read the block
    // where it is, so only about twice the history is copied per block.
    const auto history = tapsPerPhase - 1;
    const auto fromWork = std::min (n, history);
    work.setSize (history + fromWork);
    auto* w = work.getData();
    // The work buffer now holds the history, then the block's first frames. Afterwards the newest
    // history frames move to its front, so history 3 and n 1 turn [a, b, c, x] into [b, c, x].
    std::memcpy (static_cast<void*> (w + history), in, sizeof (StereoPair) * fromWork);
    auto* block = out + (size_t) fromWork * (uint32_t) factor;

    if (const auto* kernels = VectorKernels::activeFitting ((uint32_t) factor))
    {
        kernels->interpolate (interleaved.data(), tapsPerPhase, (uint32_t) factor, reinterpret_cast<const double*> (w),
                              fromWork, reinterpret_cast<double*> (out));

        // Only when n exceeds the history: output fromWork + k reads in[k] to in[k + history],
        // ending at its own input frame.
        if (n > fromWork)
            kernels->interpolate (interleaved.data(), tapsPerPhase, (uint32_t) factor,
                                  reinterpret_cast<const double*> (in), n - fromWork,
                                  reinterpret_cast<double*> (block));
    }
    else
    {
        auto run = [this] (const StereoPair* windows, uint32_t frames, StereoPair* o)
        {
            for (uint32_t i = 0; i < frames; ++i, o += factor)
                for (int r = 0; r < factor; ++r)
                    o[r] = Pairs::dot (phases.data() + (size_t) r * tapsPerPhase, windows + i, tapsPerPhase);
        };

        run (w, fromWork, out);

        if (n > fromWork)
            run (in, n - fromWork, block);
    }

    // The history for the next block: the last tapsPerPhase - 1 frames so far.
    if (n >= history)
        std::memcpy (static_cast<void*> (w), in + (n - history), sizeof (StereoPair) * history);
    else
        std::memmove (static_cast<void*> (w), w + n, sizeof (StereoPair) * history);
}
