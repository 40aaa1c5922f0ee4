#pragma once

#include "dsp/PairBuffer.h"

#include <vector>

/** Integer-factor interpolation with a linear-phase FIR: the input with
    factor - 1 zeros after every frame, filtered by the taps, times factor.

    The taps are split into `factor` phases, so each output frame costs only
    the products with real input frames (about taps / factor multiply-adds),
    never with the inserted zeros. The input history carries over from block
    to block: any split of a signal into blocks gives the same bits.

    prepare() allocates (message thread, under the owner's lock); process()
    only grows its work buffer when a block is longer than any before. */
class FirUpsampler
{
public:
    /** Splits the taps into phases for the factor and clears the history. */
    void prepare (const std::vector<double>& taps, int factor);

    /** Sizes the work buffer for blocks of up to maxInputFrames, so that
        process() does not allocate for them (allocates; message thread). */
    void reserve (uint32_t maxInputFrames);

    /** Forgets the input history (silence before the next block). */
    void reset() noexcept;

    /** Writes n * factor frames to out, which must not overlap in. Runs in
        vectors (VectorKernels) unless SimdLevel::active() is the reference,
        which sums each phase with Pairs::dot. */
    void process (const StereoPair* in, uint32_t n, StereoPair* out);

    int getFactor() const noexcept { return factor; }

    /** Input frames each output frame depends on (the history is one less). */
    uint32_t getTapsPerPhase() const noexcept { return tapsPerPhase; }

private:
    int factor = 1;
    uint32_t tapsPerPhase = 0;

    // Phase r at [r * tapsPerPhase, (r + 1) * tapsPerPhase): factor * h[r + j * factor]
    // in reverse order (oldest input first), zero-padded to tapsPerPhase.
    std::vector<double> phases;

    // The same taps for VectorKernels::interpolate: tap j of phase r at
    // [(j * factor + r) * 2] and [+ 1], once per channel.
    std::vector<double> interleaved;

    // The last tapsPerPhase - 1 input frames, followed by the current block's
    // first frames (as many again at most).
    PairBuffer work;
    uint32_t reservedFrames = 0; // the longest block reserve() was told of
};
