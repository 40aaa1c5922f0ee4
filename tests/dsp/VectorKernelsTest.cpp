// Each vector table's maths against the library's scalar functions, at
// every vector level (a level this processor lacks is reported skipped),
// over the ranges the kernels meet (including the knee's underflow below
// the smallest normal double).
#include "dsp/VectorKernels.h"
#include "dsp/BiquadCoefficients.h"
#include "dsp/NoiseGenerator.h"
#include "dsp/SimdLevel.h"
#include "support/KernelLevels.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
double kneeLevel (double m, double T, double P)
{
    const double O = std::sqrt (std::max (0.0, m)) / T;
    return 20.0 * std::log10 (O + 1.0 - std::pow (std::tanh (std::pow (O, P)), 1.0 / P));
}

/** Mean squares spread over 15 decades below 10, with exact zeros. */
std::vector<double> meanSquares (int count)
{
    std::mt19937_64 rng (3);
    std::uniform_real_distribution<double> decade (-14.0, 1.0);
    std::vector<double> m ((size_t) count);
    for (int i = 0; i < count; ++i)
        m[(size_t) i] = i % 997 == 0 ? 0.0 : std::pow (10.0, decade (rng));
    return m;
}

/** Each test runs once per vector level, on that level's table. */
class VectorKernelsAtLevel : public ::testing::TestWithParam<SimdLevel::Level>
{
protected:
    void SetUp() override
    {
        TORVIK_SKIP_UNLESS_LEVEL_AVAILABLE (GetParam());
        kernels = VectorKernels::forLevel (GetParam());
        ASSERT_NE (kernels, nullptr);
    }

    const VectorKernels* kernels = nullptr;
};
} // namespace

TEST_P (VectorKernelsAtLevel, LevelsFollowTheScalarKneeWithAndWithoutFlushing)
{
    // Hardness 0, 0.5, the default 0.75 and 1, at three thresholds; where
    // O^P underflows the scalar knee jumps (to Y = 1 + O), and the vector
    // one must jump with it.
    const auto m = meanSquares (20011);
    std::vector<double> levels (m.size());

    for (bool flushing : { false, true })
    {
        std::unique_ptr<juce::ScopedNoDenormals> mode;
        if (flushing)
            mode = std::make_unique<juce::ScopedNoDenormals>();

        for (double hardness : { 0.0, 0.5, 0.75, 1.0 })
            for (double T : { 1.0, 0.1, 0.0316 })
            {
                const double P = std::pow (1.0 + hardness, 10.0);
                kernels->compressorLevels (m.data(), levels.data(), (uint32_t) m.size(), { T, P, 1.0 / P });

                double worst = 0.0;
                for (size_t i = 0; i < m.size(); ++i)
                    worst = std::max (worst, std::abs (levels[i] - kneeLevel (m[i], T, P)));

                EXPECT_LT (worst, 1.0e-12)
                    << "width " << kernels->width << ", hardness " << hardness << ", flushing " << flushing;
            }
    }
}

TEST_P (VectorKernelsAtLevel, ElementWiseFunctionsAgreeWithTheLibrary)
{
    std::mt19937_64 rng (11);
    const int count = 30001;
    std::vector<double> in ((size_t) count), out ((size_t) count);

    struct Case
    {
        const char* name;
        double lo, hi;
        double tolerance; // relative to max (1, |expected|)
    };

    // Gains for reductions from 0 to 600 dB.
    std::uniform_real_distribution<double> reduction (-600.0, 0.0);
    for (auto& v : in)
        v = reduction (rng);
    kernels->decibelsToGain (in.data(), out.data(), (uint32_t) count);
    for (int i = 0; i < count; ++i)
    {
        const double expected = std::pow (10.0, in[(size_t) i] / 20.0);
        ASSERT_NEAR (out[(size_t) i] / expected, 1.0, 2.0e-14) << in[(size_t) i];
    }

    // The carrier over the whole clamped range and the audio range.
    std::uniform_real_distribution<double> wide (-5000.0, 5000.0), audio (-4.0, 4.0);
    for (int i = 0; i < count; ++i)
        in[(size_t) i] = i % 2 == 0 ? wide (rng) : audio (rng);
    in[0] = 0.0;
    kernels->evenCarrier (in.data(), out.data(), (uint32_t) count);
    for (int i = 0; i < count; ++i)
    {
        const double t = std::clamp (0.001 * in[(size_t) i], -M_PI, M_PI);
        const double s2 = std::sin (2.0 * t);
        const double expected = s2 == 0.0 ? 0.5 : std::sin (t) / s2;
        ASSERT_NEAR (out[(size_t) i], expected, 1.0e-15 * std::max (1.0, std::abs (expected))) << in[(size_t) i];
    }

    // The soft clipper on both sides of the series' switch-over.
    for (double k : { 0.1, 2.5, 10.0 })
    {
        for (int i = 0; i < count; ++i)
            in[(size_t) i] = audio (rng) * (i % 3 == 0 ? 0.01 : 1.0);
        kernels->softClip (in.data(), out.data(), (uint32_t) count, k);
        for (int i = 0; i < count; ++i)
            ASSERT_NEAR (out[(size_t) i], std::tanh (k * in[(size_t) i]) / k, 2.0e-16 / k + 1.0e-16) << in[(size_t) i];
    }
}

TEST_P (VectorKernelsAtLevel, AValueGetsTheSameBitsWhereverItLies)
{
    // A block boundary may put a value into a partial last vector: it must
    // come out the same as in the middle of a long run.
    const auto m = meanSquares (64);

    std::vector<double> whole (m.size());
    kernels->compressorLevels (m.data(), whole.data(), (uint32_t) m.size(), { 0.1, 269.4, 1.0 / 269.4 });

    for (uint32_t offset : { 1u, 3u, 7u, 13u })
    {
        std::vector<double> part (m.size() - offset);
        kernels->compressorLevels (m.data() + offset, part.data(), (uint32_t) part.size(), { 0.1, 269.4, 1.0 / 269.4 });
        for (size_t i = 0; i < part.size(); ++i)
            ASSERT_EQ (part[i], whole[i + offset]) << kernels->width << " " << offset;
    }
}

TEST_P (VectorKernelsAtLevel, FirSumsMatchTheScalarSums)
{
    std::mt19937_64 rng (17);
    std::uniform_real_distribution<double> value (-1.0, 1.0);

    for (uint32_t factor : { 1u, 2u, 3u, 4u, 16u })
    {
        const uint32_t tapsPerPhase = 49, n = 37;
        std::vector<double> taps (tapsPerPhase * factor * 2), window ((n + tapsPerPhase) * 2);
        for (size_t i = 0; i < taps.size(); i += 2)
            taps[i] = taps[i + 1] = value (rng);
        for (auto& x : window)
            x = value (rng);

        // Interpolation, where the vector holds whole frames of output.
        if ((2 * factor) % kernels->width == 0)
        {
            std::vector<double> out (n * factor * 2);
            kernels->interpolate (taps.data(), tapsPerPhase, factor, window.data(), n, out.data());
            for (uint32_t i = 0; i < n; ++i)
                for (uint32_t r = 0; r < factor; ++r)
                    for (uint32_t lane = 0; lane < 2; ++lane)
                    {
                        double sum = 0.0;
                        for (uint32_t j = 0; j < tapsPerPhase; ++j)
                            sum += taps[(j * factor + r) * 2] * window[(i + j) * 2 + lane];
                        ASSERT_NEAR (out[(i * factor + r) * 2 + lane], sum, 1.0e-13);
                    }
        }

        // Decimation over all taps of all phases, every factor-th frame.
        const uint32_t numTaps = tapsPerPhase * factor - factor + 1;
        const uint32_t count = (n - 1) / factor + 1;
        std::vector<double> wide ((numTaps + n) * 2), out (count * 2);
        for (auto& x : wide)
            x = value (rng);
        kernels->decimate (taps.data(), numTaps, wide.data(), 1, factor, count, out.data());
        for (uint32_t k = 0; k < count; ++k)
            for (uint32_t lane = 0; lane < 2; ++lane)
            {
                double sum = 0.0;
                for (uint32_t i = 0; i < numTaps; ++i)
                    sum += taps[i * 2] * wide[(1 + k * factor + i) * 2 + lane];
                ASSERT_NEAR (out[k * 2 + lane], sum, 1.0e-13);
            }
    }
}

TEST_P (VectorKernelsAtLevel, NoiseGeneratorKeepsItsSequenceToTheBitFromAnyState)
{
    // With the even and odd terms at 0 and the noise at 1, silence comes out
    // as the generator's states. The frame loop takes a faster step once a
    // state is one the steps inside 0..1 produce; every other state (the
    // seeds, states inside 0..1 with finer bits, negative ones whose next
    // sum lies below 256) must first go the general way, in any block.
    const double states[][2] = {
        { NoiseGenerator::firstChannelSeed, NoiseGenerator::secondChannelSeed },
        { 0.1, 0.7 },
        { 0.0, 0.9999999999999999 },
        { -20.0, -16.0 },
        { 4.9e-324, 0.5 },
        { 0.60405637511181, 0.1 },
    };
    const VectorKernels::ColourConstants constants { 1.0 / 48000.0, 441.0 / 48000.0, 0.0, 0.0, 1.0 };

    for (const auto& start : states)
        for (uint32_t split : { 0u, 1u, 5u })
        {
            std::vector<double> frames (2 * 40, 0.0);
            double tracker[2] = {}, noise[2] = { start[0], start[1] }, ramp = 0.0;
            kernels->colourFrames (frames.data(), split, constants, tracker, noise, &ramp);
            kernels->colourFrames (frames.data() + 2 * split, 40 - split, constants, tracker, noise, &ramp);

            double u[2] = { start[0], start[1] };
            for (size_t i = 0; i < 40; ++i)
                for (size_t lane = 0; lane < 2; ++lane)
                {
                    u[lane] = NoiseGenerator::step (u[lane]);
                    ASSERT_EQ (frames[2 * i + lane], u[lane]) << start[lane] << " frame " << i << " split " << split;
                }

            EXPECT_EQ (noise[0], u[0]);
            EXPECT_EQ (noise[1], u[1]);
        }
}

TEST_P (VectorKernelsAtLevel, BiquadCascadeOfAnyLengthFollowsTheScalarBandsInAnyBlocks)
{
    // One to eight bands that all filter (bells at distinct frequencies):
    // the vector cascade interleaves bands and frames, and a block shorter
    // than its pipeline must still come out the same to the bit as one long
    // run, and within rounding of the bands applied one after the other.
    constexpr double fs = 48000.0;
    std::vector<double> input (2 * 300);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5 * std::sin ((double) i * 0.037) + (i % 7 == 0 ? 0.25 : 0.0);

    for (uint32_t count = 1; count <= 8; ++count)
    {
        std::vector<BiquadCoefficients> bands (count);
        std::vector<double> coefficients;
        for (uint32_t b = 0; b < count; ++b)
        {
            BiquadCoefficients::compute (BiquadCoefficients::peak, 2.0 * M_PI * (300.0 + 1700.0 * b) / fs, 0.7,
                                         std::pow (10.0, (b % 2 == 0 ? 6.0 : -4.0) / 40.0), bands[b]);
            const auto& c = bands[b];
            coefficients.insert (coefficients.end(), { c.b0, c.b1, c.b2, c.a1, c.a2 });
        }

        auto run = [&] (const std::vector<uint32_t>& sizes)
        {
            std::vector<double> memories (8 * count, 0.0), frames = input;
            std::vector<double*> states;
            for (uint32_t b = 0; b < count; ++b)
                states.push_back (memories.data() + 8 * b);
            const uint32_t total = (uint32_t) frames.size() / 2;
            for (uint32_t start = 0, k = 0; start < total; ++k)
            {
                const uint32_t n = std::min (sizes[k % sizes.size()], total - start);
                kernels->biquadCascade (frames.data() + 2 * start, n, 0.8, coefficients.data(), states.data(), count);
                start += n;
            }
            frames.insert (frames.end(), memories.begin(), memories.end());
            return frames;
        };

        const auto whole = run ({ 300 });
        EXPECT_EQ (run ({ 1, 2, 3, 17, 5, 64 }), whole) << count << " bands";

        std::vector<StereoPair> scalar (300), memories (4 * count, Pairs::zero());
        for (size_t i = 0; i < scalar.size(); ++i)
            scalar[i] = Pairs::fromLanes (0.8 * input[2 * i], 0.8 * input[2 * i + 1]);
        for (uint32_t b = 0; b < count; ++b)
            processBiquad (scalar.data(), 300, bands[b], memories.data() + 4 * b);
        for (size_t i = 0; i < scalar.size(); ++i)
            for (int lane = 0; lane < 2; ++lane)
                ASSERT_NEAR (whole[2 * i + (size_t) lane], scalar[i][lane], 1.0e-12) << count << " bands, frame " << i;
    }
}

TEST_P (VectorKernelsAtLevel, ColourAndCompressorInOnePassGiveTheBitsOfTheStagesInAnyBlocks)
{
    // The one-pass kernel keeps two chunks of the block in flight (one
    // coloured and detected, the one before followed) and finishes them
    // after its loop; with blocks that end anywhere against its chunks,
    // every output frame, every memory and each block's extremes must be
    // those of colourFrames and compress one after the other. Linked with
    // one level, linked with two memories that differ, and unlinked.
    constexpr double fs = 48000.0;
    constexpr uint32_t total = 300;
    std::vector<double> input (2 * total);
    for (size_t i = 0; i < total; ++i)
    {
        const double click = i % 90 < 4 ? 0.9 : 0.0;
        input[2 * i] = 0.3 * std::sin ((double) i * 0.05) + click;
        input[2 * i + 1] = 0.2 * std::sin ((double) i * 0.11) - 0.5 * click;
    }

    BiquadCoefficients highPass;
    BiquadCoefficients::compute (BiquadCoefficients::highPass, 2.0 * M_PI * 60.0 / fs, 0.7, 1.0, highPass);
    const double filter[] = { highPass.b0, highPass.b1, highPass.b2, highPass.a1, highPass.a2 };
    const VectorKernels::ColourConstants colour { 1.0 / fs, 441.0 / fs, 0.3, 0.2, 1.0e-4 };

    struct Detection
    {
        bool linked;
        double meanSquares[2];
    };
    const Detection detections[] = { { true, { 0.01, 0.01 } }, { true, { 0.01, 0.02 } }, { false, { 0.0, 0.03 } } };

    for (const auto& detection : detections)
    {
        VectorKernels::CompressorConstants k;
        const double P = std::pow (1.75, 10.0);
        k.levels = { 0.1, P, 1.0 / P };
        k.detectorCoefficient = std::exp (-1000.0 / (fs / 3.0));
        k.attackFactor = 0.5;
        k.releaseFactor = 0.999;
        k.ratio = 0.75;
        k.makeup = 1.5;
        k.mix = 0.8;
        k.linked = detection.linked;

        // Frames, every memory and each block's extremes.
        auto run = [&] (const std::vector<uint32_t>& sizes, bool onePass)
        {
            std::vector<double> frames = input, extremes;
            double tracker[2] = { 0.01, -0.02 }, noise[2] = { 0.3, 0.6 }, ramp = 0.5, filterState[8] = {};
            VectorKernels::CompressorState state {};
            std::copy (detection.meanSquares, detection.meanSquares + 2, state.meanSquare);
            state.envelope[0] = state.envelope[1] = 3.0;

            for (uint32_t start = 0, i = 0; start < total; ++i)
            {
                const uint32_t n = std::min (sizes[i % sizes.size()], total - start);
                double* x = frames.data() + 2 * start;

                if (onePass)
                {
                    kernels->colourAndCompress (x, n, colour, tracker, noise, &ramp, filter, filterState, k, state);
                }
                else
                {
                    kernels->colourFrames (x, n, colour, tracker, noise, &ramp);
                    kernels->compress (x, nullptr, filter, filterState, n, k, state);
                }

                for (const double* pair : { state.lowestReduction, state.highestInput, state.highestOutput })
                    extremes.insert (extremes.end(), pair, pair + 2);
                start += n;
            }

            for (const double* pair : { tracker, noise, state.meanSquare, state.envelope })
                frames.insert (frames.end(), pair, pair + 2);
            frames.push_back (ramp);
            frames.insert (frames.end(), filterState, filterState + 8);
            frames.insert (frames.end(), extremes.begin(), extremes.end());
            return frames;
        };

        for (const auto& sizes :
             std::vector<std::vector<uint32_t>> { { total }, { 64 }, { 1, 63, 65, 2, 128 }, { 129, 130 }, { 200, 5 } })
            EXPECT_EQ (run (sizes, true), run (sizes, false))
                << "linked " << detection.linked << ", memories " << detection.meanSquares[1] << ", first block "
                << sizes[0];
    }
}

TEST_P (VectorKernelsAtLevel, HostChannelsAndPairsConvertAsOneValueAtATime)
{
    // Lengths around the vectors' widths: whole vectors, the scalar tail,
    // both. Floats to doubles are exact; doubles to floats round as one
    // conversion does (values between two floats); the meter's peak is the
    // largest magnitude exactly, its sum that of the squares, and a NaN
    // never raises the peak but makes the sum NaN.
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> sample (-1.5f, 1.5f);

    for (uint32_t n : { 0u, 1u, 3u, 4u, 7u, 8u, 9u, 16u, 31u, 33u, 64u, 100u })
    {
        std::vector<float> first (n), second (n);
        for (uint32_t i = 0; i < n; ++i)
        {
            first[i] = sample (rng);
            second[i] = sample (rng);
        }

        std::vector<double> pairs (2 * n, -7.0);
        kernels->channelsToPairs (first.data(), second.data(), pairs.data(), n);
        for (uint32_t i = 0; i < n; ++i)
        {
            ASSERT_EQ (pairs[2 * i + Pairs::leftLane], (double) first[i]) << n << " frames, frame " << i;
            ASSERT_EQ (pairs[2 * i + Pairs::rightLane], (double) second[i]) << n << " frames, frame " << i;
        }

        for (uint32_t i = 0; i < 2 * n; ++i)
            pairs[i] += 1.0e-9 * (double) (i + 1); // between floats
        std::vector<float> left (n, -7.0f), right (n, -7.0f);
        kernels->pairsToChannels (pairs.data(), left.data(), right.data(), n);
        for (uint32_t i = 0; i < n; ++i)
        {
            ASSERT_EQ (left[i], (float) pairs[2 * i + Pairs::leftLane]) << n << " frames, frame " << i;
            ASSERT_EQ (right[i], (float) pairs[2 * i + Pairs::rightLane]) << n << " frames, frame " << i;
        }

        float peak = -1.0f;
        double squares = -1.0, expectedSquares = 0.0;
        float expectedPeak = 0.0f;
        for (float x : first)
        {
            expectedPeak = std::max (expectedPeak, std::abs (x));
            expectedSquares += (double) x * (double) x;
        }
        kernels->peakAndSquares (first.data(), n, peak, squares);
        EXPECT_EQ (peak, expectedPeak) << n << " frames";
        EXPECT_NEAR (squares, expectedSquares, 1.0e-12 * (1.0 + expectedSquares)) << n << " frames";

        if (n > 0)
        {
            first[n / 2] = std::numeric_limits<float>::quiet_NaN();
            kernels->peakAndSquares (first.data(), n, peak, squares);
            EXPECT_LE (peak, expectedPeak) << n << " frames";
            EXPECT_TRUE (std::isnan (squares)) << n << " frames";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Levels, VectorKernelsAtLevel, ::testing::ValuesIn (KernelLevels::vectors()),
                          KernelLevels::testName);

TEST (SimdLevel, ActiveLevelIsLimitedToTheProcessor)
{
    const auto before = SimdLevel::active();
    EXPECT_EQ (SimdLevel::setActive (SimdLevel::avx512), SimdLevel::detected());
    EXPECT_EQ (SimdLevel::setActive (SimdLevel::reference), SimdLevel::reference);
    EXPECT_EQ (VectorKernels::active(), nullptr);
    SimdLevel::setActive (before);
    EXPECT_GE (SimdLevel::detected(), SimdLevel::sse2);
}
