/*
 * Checks a FIR decimator against a direct sum and against itself split into blocks. For factors 1
 * to 4, output frame k must equal the taps convolved with the input ending at frame k times the
 * factor. After reset, the same input fed in uneven blocks must then give identical bits. The
 * helper sizes each output block from getOutputCount and expects process to report that many
 * frames.
 */
#include "dsp/FirDownsampler.h"

#include "support/BlockSplit.h"
#include "support/SignalProbe.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
SignalProbe::Signal runInBlocks (FirDownsampler& down, const SignalProbe::Signal& in, std::vector<uint32_t> sizes)
{
    SignalProbe::Signal out;
    PairBuffer block;
    BlockSplit::forEachBlock (in.size(), sizes,
                              [&] (size_t pos, uint32_t n)
                              {
                                  // getOutputCount depends on the phase carried over from earlier
                                  // blocks. At factor 2, blocks of one frame must alternate
                                  // between one and zero outputs for the pieces to add up to the
                                  // whole run.
                                  block.setSize (down.getOutputCount (n));
                                  EXPECT_EQ (down.process (in.data() + pos, n, block.getData()), block.getSize());
                                  SignalProbe::append (out, block);
                              });
    return out;
}
} // namespace

// Output k is sum h[j] x[k * factor - j]: every factor-th result of the
// convolution, the first frame kept. Blocks that are not multiples of the
// factor must not shift which frames are kept.
TEST (FirDownsampler, KeepsEveryFactorthConvolutionResultForAnyBlockSplit)
{
    const std::vector<double> taps { 0.5, -0.25, 0.75, 0.1, -0.6, 0.3, 0.2, -0.15, 0.05, 0.4 };
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> d (-1.0, 1.0);
    SignalProbe::Signal in (301);

    for (auto& p : in)
        p = Pairs::fromLanes (d (rng), d (rng));

    for (int factor : { 1, 2, 3, 4 })
    {
        FirDownsampler down;
        down.prepare (taps, factor);
        const auto whole = runInBlocks (down, in, { 301 });

        // Ceiling division: at factor 3, (301 + 2) / 3 = 101 frames, keeping input frames 0, 3,
        // ..., 300.
        ASSERT_EQ (whole.size(), (in.size() + (size_t) factor - 1) / (size_t) factor);

        for (size_t k = 0; k < whole.size(); ++k)
        {
            auto expected = Pairs::zero();
            const auto newest = k * (size_t) factor;

            // Taps that reach before frame 0 meet an empty, zero history and are left out. At k =
            // 0 only taps[0] * in[0] remains.
            for (size_t j = 0; j < taps.size() && j <= newest; ++j)
                expected += taps[j] * in[newest - j];

            for (int lane : { 0, 1 })
                ASSERT_NEAR (whole[k][lane], expected[lane], 1.0e-12) << "factor " << factor << " frame " << k;
        }

        // Without the reset, the split run would start on the whole run's history, and the bits
        // could not match.
        down.reset();
        EXPECT_TRUE (SignalProbe::sameBits (runInBlocks (down, in, { 1, 5, 2, 17, 4 }), whole)) << factor;
    }
}
