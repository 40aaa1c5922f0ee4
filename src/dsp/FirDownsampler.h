#pragma once

#include "dsp/PairBuffer.h"

#include <vector>

/** Integer-factor decimation with a linear-phase FIR: the input filtered by
    the taps, keeping every factor-th result, starting with the first frame
    of the first block. Only the kept results are computed (all the taps per
    output frame). The input history and the position within the factor
    carry over from block to block: any split of a signal into blocks gives
    the same bits.

    prepare() allocates (message thread, under the owner's lock); process()
    only grows its work buffer when a block is longer than any before. */
class FirDownsampler
{
public:
    /** Takes the taps and the factor and clears the history. */
    void prepare (const std::vector<double>& taps, int factor);

    /** Sizes the work buffer for blocks of up to maxInputFrames, so that
        process() does not allocate for them (allocates; message thread). */
    void reserve (uint32_t maxInputFrames);

    /** Forgets the input history and starts a new factor cycle. */
    void reset() noexcept;

    /** Writes one frame per kept input frame to out (at most n / factor + 1)
        and answers how many. out may not overlap in. Runs in vectors
        (VectorKernels) unless SimdLevel::active() is the reference, which
        sums with Pairs::dot. */
    uint32_t process (const StereoPair* in, uint32_t n, StereoPair* out);

    /** How many frames process() writes for a block of n frames now. */
    uint32_t getOutputCount (uint32_t n) const noexcept;

    int getFactor() const noexcept { return factor; }

private:
    int factor = 1;
    uint32_t phase = 0; // input frames since the last kept one, modulo factor
    std::vector<double> reversedTaps;
    std::vector<double> duplicatedTaps; // each reversed tap twice, for VectorKernels::decimate

    // The last (taps - 1) input frames, followed by the current block's
    // first frames (as many again at most).
    PairBuffer work;
    uint32_t reservedFrames = 0; // the longest block reserve() was told of
};
