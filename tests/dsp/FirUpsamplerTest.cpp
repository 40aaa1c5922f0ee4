/*
 * Checks a FIR interpolator against its definition and against itself split into blocks. The
 * definition is zero insertion followed by convolution with the taps scaled by the factor, tried
 * for factors 1, 2, 3 and 5. After reset, feeding the input in uneven blocks must reproduce the
 * whole run bit for bit. The input is a seeded random stereo signal, and every input frame yields
 * factor output frames.
 */
#include "dsp/FirUpsampler.h"

#include "support/BlockSplit.h"
#include "support/SignalProbe.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Zero insertion and plain convolution: the definition the phase split must match.
SignalProbe::Signal referenceUpsample (const SignalProbe::Signal& in, const std::vector<double>& h, int factor)
{
    const auto frames = in.size() * (size_t) factor;
    SignalProbe::Signal out (frames, Pairs::zero());

    // Tap k feeds output m only where m - k falls on an input frame. At factor 3 and m = 4, tap 1
    // takes in[1] and tap 4 takes in[0]. The factor makes up the level lost to the inserted zeros.
    for (size_t m = 0; m < frames; ++m)
        for (size_t k = 0; k < h.size() && k <= m; ++k)
            if ((m - k) % (size_t) factor == 0)
                out[m] += (double) factor * h[k] * in[(m - k) / (size_t) factor];

    return out;
}

// A fixed seed gives the same signal on every call, with the two lanes drawn independently.
SignalProbe::Signal randomSignal (size_t frames, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> d (-1.0, 1.0);
    SignalProbe::Signal s (frames);

    for (auto& p : s)
        p = Pairs::fromLanes (d (rng), d (rng));

    return s;
}

SignalProbe::Signal runInBlocks (FirUpsampler& up, const SignalProbe::Signal& in, std::vector<uint32_t> sizes)
{
    SignalProbe::Signal out;
    PairBuffer block;
    BlockSplit::forEachBlock (in.size(), sizes,
                              [&] (size_t pos, uint32_t n)
                              {
                                  // The output size is known from the factor alone, so unlike the
                                  // decimator no count is asked and the return of process is not
                                  // checked.
                                  block.setSize (n * (uint32_t) up.getFactor());
                                  up.process (in.data() + pos, n, block.getData());
                                  SignalProbe::append (out, block);
                              });
    return out;
}
} // namespace

// Uneven taps (not symmetric, length not a multiple of the factor) show any
// slip in the phase split or the order of the history.
TEST (FirUpsampler, MatchesZeroInsertionAndConvolutionForAnyBlockSplit)
{
    const std::vector<double> taps { 0.3, -0.2, 0.9, 0.05, -0.7, 0.4, 0.11, -0.13, 0.6, 0.2, -0.01, 0.33, 0.08 };
    const auto in = randomSignal (200, 7);

    for (int factor : { 1, 2, 3, 5 })
    {
        FirUpsampler up;
        up.prepare (taps, factor);
        const auto whole = runInBlocks (up, in, { 200 });
        const auto expected = referenceUpsample (in, taps, factor);

        ASSERT_EQ (whole.size(), expected.size());

        for (size_t m = 0; m < whole.size(); ++m)
            for (int lane : { 0, 1 })
                ASSERT_NEAR (whole[m][lane], expected[m][lane], 1.0e-12) << "factor " << factor << " frame " << m;

        // Clears the history, so the split run starts from the same state as the whole one.
        up.reset();
        EXPECT_TRUE (SignalProbe::sameBits (runInBlocks (up, in, { 1, 7, 2, 31, 3 }), whole)) << factor;
    }
}
