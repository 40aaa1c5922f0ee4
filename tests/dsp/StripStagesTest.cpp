/*
 * Checks three stereo stages that each work in place on a buffer of two-lane pairs: saturation,
 * mid/side coding and a fade-in. Random input comes from a seeded helper, so every run sees the
 * same samples. Results are compared either bit for bit through the probe or within tight
 * tolerances. The fade-in keeps its gain in a variable the caller owns, and the test shows that
 * passing that variable between calls makes a fade split across blocks give the same bits as one
 * call.
 */
#include "dsp/FadeIn.h"
#include "dsp/MidSide.h"
#include "dsp/Saturation.h"

#include "support/SignalProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
// Builds `frames` pairs whose lanes are drawn uniformly from -scale..scale by a Mersenne twister
// seeded with `seed`, so equal arguments give an equal signal.
SignalProbe::Signal randomPairs (size_t frames, double scale, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-scale, scale);
    SignalProbe::Signal s (frames);
    for (auto& p : s)
        p = Pairs::fromLanes (dist (rng), dist (rng));
    return s;
}
} // namespace

TEST (Saturation, LimitsToTheInverseOfItsStrength)
{
    struct Case
    {
        double strength, limit;
    };
    // The limits follow 0.1 / strength²: 0.1, 0.4 and 10 for strengths 1, 0.5 and 0.1.
    for (const auto& tc : { Case { 1.0, 0.1 }, Case { 0.5, 0.4 }, Case { 0.1, 10.0 } })
    {
        auto s = randomPairs (2000, 1000.0, 1);
        // The ±1e6 pair drives the output to its ceiling, so the maximum must sit within 1e-12 of
        // the limit; the tiny pair, appended last, must pass almost unchanged.
        s.push_back (Pairs::fromLanes (-1e6, 1e6));
        s.push_back (Pairs::fromLanes (1e-9, -1e-9));
        Saturation::process (s.data(), (uint32_t) s.size(), tc.strength);

        double highest = 0;
        for (const auto& p : s)
            highest = std::max ({ highest, std::abs (p[0]), std::abs (p[1]) });

        EXPECT_LE (highest, tc.limit) << tc.strength;
        EXPECT_NEAR (highest, tc.limit, 1e-12 * tc.limit) << tc.strength << ": saturates at the limit";
        EXPECT_NEAR (s.back()[0], 1e-9, 1e-20) << tc.strength << ": unity gain for small signals";
        EXPECT_NEAR (s.back()[1], -1e-9, 1e-20) << tc.strength;
    }

    // Strength 0 is skipped altogether, so there is no division by zero.
    auto s = randomPairs (100, 5.0, 2);
    const auto before = s;
    Saturation::process (s.data(), (uint32_t) s.size(), 0.0);
    EXPECT_TRUE (SignalProbe::sameBits (s, before));
}

TEST (MidSide, EncodesAndDecodesBack)
{
    // Mid (0.75 + 0.25) / 2 = 0.5 and side (0.25 − 0.75) / 2 = −0.25 are exact in binary, so exact
    // equality holds.
    SignalProbe::Signal s { Pairs::fromChannels (0.75, 0.25) };
    MidSide::encode (s.data(), 1);
    EXPECT_EQ (s[0][Pairs::leftLane], 0.5);    // mid
    EXPECT_EQ (s[0][Pairs::rightLane], -0.25); // (R - L) / 2
    MidSide::decode (s.data(), 1);
    EXPECT_EQ (s[0][Pairs::leftLane], 0.75);
    EXPECT_EQ (s[0][Pairs::rightLane], 0.25);

    auto r = randomPairs (1000, 1.0, 3);
    const auto before = r;
    MidSide::encode (r.data(), (uint32_t) r.size());
    MidSide::decode (r.data(), (uint32_t) r.size());
    for (size_t i = 0; i < r.size(); ++i)
    {
        // A round trip of random values may differ by rounding, hence 3e-16.
        EXPECT_NEAR (r[i][0], before[i][0], 3e-16) << i;
        EXPECT_NEAR (r[i][1], before[i][1], 3e-16) << i;
    }

    // Mono: the difference is exactly zero.
    SignalProbe::Signal mono { Pairs::splat (0.3), Pairs::splat (-0.7) };
    MidSide::encode (mono.data(), 2);
    EXPECT_EQ (mono[0][Pairs::rightLane], 0.0);
    EXPECT_EQ (mono[1][Pairs::rightLane], 0.0);
    EXPECT_EQ (mono[1][Pairs::leftLane], -0.7);
}

TEST (FadeIn, RisesOverTenMillisecondsAcrossBlocks)
{
    const double fs = 44100; // 441 frames of fade
    auto whole = SignalProbe::Signal (1000, Pairs::fromLanes (-0.5, 1.0));
    auto split = whole;

    double wholeGain = 0, splitGain = 0;
    FadeIn::process (whole.data(), 1000, wholeGain, fs);
    // Splitting at frame 300 puts a block boundary inside the 441-frame ramp, so splitGain must
    // carry the fade over exactly.
    FadeIn::process (split.data(), 300, splitGain, fs); // boundary inside the ramp
    FadeIn::process (split.data() + 300, 700, splitGain, fs);

    EXPECT_TRUE (SignalProbe::sameBits (whole, split));
    EXPECT_EQ (wholeGain, splitGain);

    for (size_t i = 0; i < 441; ++i)
    {
        // Frame i is scaled by i / 441: the lane holding 1.0 gives i / 441, and the −0.5 lane
        // gives half that, negated.
        EXPECT_NEAR (split[i][Pairs::leftLane], (double) i / 441, 1e-12) << i;
        EXPECT_NEAR (split[i][Pairs::rightLane], -0.5 * (double) i / 441, 1e-12) << i;
    }

    // Accumulated steps may land a hair below 1: one more frame is scaled
    // by nearly 1, then nothing is touched any more.
    EXPECT_NEAR (split[441][Pairs::leftLane], 1.0, 1e-12);
    for (size_t i = 442; i < split.size(); ++i)
        ASSERT_EQ (split[i][Pairs::leftLane], 1.0) << i;

    // With the gain at 1 or above, a later block is left untouched, so 0.3 comes out exactly.
    EXPECT_GE (splitGain, 1.0);
    SignalProbe::Signal later (64, Pairs::splat (0.3));
    FadeIn::process (later.data(), 64, splitGain, fs);
    EXPECT_EQ (later[0][0], 0.3);
}
