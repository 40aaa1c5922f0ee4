// Every sample rate a host may run at, with block sizes from one frame to
// more than the host announced at prepare.
#include "support/PluginInstance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Results of one impulse run: whether every sample was finite, how many were subnormal, and the
// largest channel-0 magnitude with its frame.
struct Measured
{
    int peakFrame = -1;
    float peak = 0.0f;
    bool finite = true;
    int subnormals = 0;
};

/** An impulse at `at` through the instance, fed in blocks of `block`. */
Measured runImpulse (PluginInstance& i, int block, int total, int at)
{
    Measured m;
    juce::MidiBuffer midi;
    // Starting below zero makes the first frame, even a silent one, set peakFrame; the strict
    // comparison keeps the earliest of equal peaks.
    float peak = -1.0f;

    for (int start = 0; start < total; start += block)
    {
        // The last block may be shorter: 24576 frames in blocks of 7 leave 6 frames at the end.
        const auto length = juce::jmin (block, total - start);
        juce::AudioBuffer<float> b (2, length);
        b.clear();

        // Only the block holding `at` gets the impulse, at its offset; with blocks of 512, frame
        // 600 lands in the second block at frame 88.
        if (at >= start && at < start + length)
        {
            b.setSample (0, at - start, 0.1f);
            b.setSample (1, at - start, 0.1f);
        }

        i.processor->processBlock (b, midi);

        for (int f = 0; f < length; ++f)
        {
            for (int c = 0; c < 2; ++c)
            {
                const auto x = b.getSample (c, f);
                m.finite = m.finite && std::isfinite (x);
                m.subnormals += std::fpclassify (x) == FP_SUBNORMAL ? 1 : 0;
            }

            if (std::abs (b.getSample (0, f)) > peak)
            {
                peak = std::abs (b.getSample (0, f));
                m.peakFrame = start + f;
            }
        }
    }

    m.peak = peak;
    return m;
}
} // namespace

TEST (RatesAndBlocks, OutputIsFiniteWithoutSubnormalsAndDelayedByTheReportedLatency)
{
    const double rates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const int blocks[] = { 1, 7, 64, 512, 4096, 8192 };
    // 4096 and 8192 exceed the 512 given to prepare, so the instance must cope with oversized
    // blocks.
    constexpr int announced = 512; // what prepare is told; 4096 and 8192 exceed it
    // At 600 the impulse falls past the first block of the announced size.
    constexpr int impulseAt = 600;

    for (auto rate : rates)
    {
        for (auto block : blocks)
        {
            for (int ratio : { 0, 1 }) // x1, x2 linear phase
            {
                PluginInstance i;
                i.setOversampling (ratio);
                i.prepare (rate, announced);

                // 3 * 8192 = 24576 frames, so every block size runs several blocks.
                const auto m = runImpulse (i, block, 3 * 8192, impulseAt);
                const auto latency = i.processor->getLatencySamples();

                SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (block) + ", ratio " +
                              juce::String (ratio));
                EXPECT_EQ (latency, ratio == 0 ? 0 : 48);
                EXPECT_TRUE (m.finite);
                EXPECT_LT (m.peak, 0.5f) << "an impulse of 0.1 must not come out larger than this";
                EXPECT_EQ (m.subnormals, 0);
                // The peak must come exactly the reported latency after the impulse: frame 600 at
                // x1 and frame 648 at x2.
                EXPECT_EQ (m.peakFrame, impulseAt + latency);
            }
        }
    }
}
