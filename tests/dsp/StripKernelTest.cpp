/*
 * Checks the strip kernel's stage order and its state between blocks. A fixture holds every value
 * the kernel carries from block to block, along with its settings, and state() hands the kernel
 * pointers into those members. run then feeds a signal through in blocks of a fixed size. The
 * tests cover bit-identical output for any block size in both equaliser orders, where each
 * saturation acts, whether the equaliser gain is compressed, and that mid/side keeps a mono input
 * mono.
 */
#include "dsp/StripKernel.h"
#include "dsp/NoiseGenerator.h"
#include "dsp/StripState.h"

#include "support/SignalProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using SignalProbe::fromDb;

// The gain becomes the amplitude A = 10^(dB / 40), so 6 dB gives about 1.41. Shelves ignore q and
// use the square root of 2.
BiquadCoefficients band (int type, double frequency, double q, double gainDb, double fs)
{
    BiquadCoefficients c;
    const double A = std::pow (10.0, gainDb / 40.0);
    const bool shelf = type == BiquadCoefficients::lowShelf || type == BiquadCoefficients::highShelf;
    BiquadCoefficients::compute (type, 2 * M_PI * frequency / fs, shelf ? std::sqrt (2.0) : q, A, c);
    return c;
}

/** Everything the strip keeps between blocks, fresh as after a rate change. */
struct StripFixture
{
    // Zeroed filter and detector memory, seeded noise, the colour ramp at its start and a fade-in
    // gain of 0. Tests that need full level at once set the fade-in gain to 1.
    StereoPair statePairs[StripState::numPairs] = {};
    StereoPair noisePair = NoiseGenerator::seeds();
    StereoPair bandPairs[StripKernel::numBands][4] = {};
    double colourRamp = ColourKernel::rampStart;
    double fadeInGain = 0.0;
    PairBuffer sidechain;
    StripKernel::Settings settings;

    explicit StripFixture (double fs)
    {
        settings.sampleRate = fs;
        settings.colour = { fromDb (-200), fromDb (25), fromDb (-96), fs };
        // Both high passes sit at 20 Hz, and every other band is at 0 dB.
        settings.bands[StripKernel::sidechainBand] = band (BiquadCoefficients::highPass, 20, 0.7357, 0, fs);
        settings.bands[StripKernel::highPassBand] = band (BiquadCoefficients::highPass, 20, 0.7357, 0, fs);
        settings.bands[StripKernel::lowShelfBand] = band (BiquadCoefficients::lowShelf, 144.2, 1, 0, fs);
        settings.bands[StripKernel::peak1Band] = band (BiquadCoefficients::peak, 419.5, 0.5623, 0, fs);
        settings.bands[StripKernel::peak2Band] = band (BiquadCoefficients::peak, 4242.6, 0.5623, 0, fs);
        settings.bands[StripKernel::highShelfBand] = band (BiquadCoefficients::highShelf, 12000, 1, 0, fs);
    }

    // Reads settings.sampleRate, so it needs the rate the constructor set.
    void setCompressor (const CompressorKernel::Parameters& p)
    {
        settings.compressorOn = true;
        settings.compressor = CompressorKernel::makeSettings (
            p, settings.sampleRate, CompressorKernel::detectorCoefficientFor (settings.sampleRate));
    }

    // Returns pointers into this fixture, so the state lives on across calls to run, and the
    // fixture must outlive each returned State.
    StripKernel::State state()
    {
        StripKernel::State s;
        s.statePairs = statePairs;
        s.noisePair = &noisePair;
        for (int b = 0; b < StripKernel::numBands; ++b)
            s.bandPairs[b] = bandPairs[b];
        s.colourRamp = &colourRamp;
        s.fadeInGain = &fadeInGain;
        return s;
    }

    // The last block takes what is left: 20000 frames in blocks of 4096 give four full blocks and
    // one of 3616.
    void run (SignalProbe::Signal& signal, size_t blockSize)
    {
        for (size_t from = 0; from < signal.size(); from += blockSize)
            StripKernel::process (signal.data() + from, (uint32_t) std::min (blockSize, signal.size() - from),
                                  sidechain, settings, state());
    }
};

// The gate silences every fourth stretch of 3000 frames, starting with frames 9000 to 11999. The
// 0.2 step on the right lane is added outside the gate, so it persists through the later gaps.
SignalProbe::Signal programme (double fs, size_t frames)
{
    // Two different, partly loud signals with silence gaps and a DC step.
    std::mt19937 rng (11);
    std::normal_distribution<double> noise (0.0, 0.05);
    SignalProbe::Signal s (frames);
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = (double) i / fs;
        const double gate = (i / 3000) % 4 == 3 ? 0.0 : 1.0;
        s[i] = Pairs::fromLanes (gate * (0.7 * std::sin (2 * M_PI * 97 * t) + noise (rng)),
                                 gate * 0.9 * std::sin (2 * M_PI * 1234 * t) + (i > frames / 2 ? 0.2 : 0.0));
    }
    return s;
}

// Starts at from, so the settling part is skipped.
double peakOf (const SignalProbe::Signal& s, size_t from, int lane)
{
    double peak = 0;
    for (size_t i = from; i < s.size(); ++i)
        peak = std::max (peak, std::abs (s[i][lane]));
    return peak;
}
} // namespace

TEST (StripKernel, AnyBlockSplitGivesBitIdenticalOutput)
{
    const double fs = 88200;

    for (bool equaliserFirst : { false, true })
    {
        auto configure = [&] (StripFixture& f)
        {
            f.settings.midSide = true;
            f.settings.colour = { fromDb (30), fromDb (36), fromDb (-70), fs };
            f.settings.preSaturation = 0.3;
            f.settings.compressorSaturation = 0.6;
            f.settings.postSaturation = 0.2;
            f.settings.equaliserFirst = equaliserFirst;
            f.settings.equaliserGain = fromDb (4);
            f.settings.bands[StripKernel::sidechainBand] = band (BiquadCoefficients::highPass, 150, 0.7357, 0, fs);
            f.settings.bands[StripKernel::lowShelfBand] = band (BiquadCoefficients::lowShelf, 100, 1, 6, fs);
            f.settings.bands[StripKernel::peak1Band] = band (BiquadCoefficients::peak, 800, 0.56, -5, fs);
            f.settings.bands[StripKernel::peak2Band] = band (BiquadCoefficients::peak, 3000, 2, 9, fs);
            f.settings.bands[StripKernel::highShelfBand] = band (BiquadCoefficients::highShelf, 12000, 1, -3, fs);

            CompressorKernel::Parameters p;
            p.threshold = fromDb (-24);
            p.ratio = 0.8;
            p.attack = 0.15;
            p.release = 0.2;
            p.makeup = fromDb (6);
            p.mix = 0.8;
            p.linked = false; // M/S
            f.setCompressor (p);
        };

        // The reference is the same programme run as one block.
        StripFixture whole (fs);
        configure (whole);
        auto expected = programme (fs, 20000);
        whole.run (expected, expected.size());

        for (size_t blockSize : { 1u, 7u, 64u, 512u, 4096u })
        {
            StripFixture split (fs);
            configure (split);
            auto actual = programme (fs, 20000);
            split.run (actual, blockSize);
            EXPECT_TRUE (SignalProbe::sameBits (actual, expected))
                << "blocks of " << blockSize << ", ec " << equaliserFirst;
            // The carried values must also end up identical, not only the audio.
            EXPECT_EQ (split.fadeInGain, whole.fadeInGain);
            EXPECT_EQ (split.colourRamp, whole.colourRamp);
        }
    }
}

TEST (StripKernel, SaturationsFollowTheirStages)
{
    // A loud tone, colouring off, so that only the switches under test act.
    // A saturation of 1 limits to +-0.1; the EQ gain (x2) shows whether
    // the equaliser ran after it.
    struct Case
    {
        const char* what;
        bool compressorOn, equaliserOn;
        double pre, comp, post, expectedPeak;
    };
    // A pre-saturation of 1 limits the tone to 0.1, and the EQ gain then doubles it to 0.2. With
    // the compressor off, comp-sat is skipped and 0.8 passes. A post-sat of 0.1 with the equaliser
    // on shows that it sits after the x2 gain.
    const Case cases[] = {
        { "pre-sat limits what enters compressor and equaliser", false, true, 1, 0, 0, 0.2 },
        { "comp-sat follows the compressor", true, false, 0, 1, 0, 0.1 },
        { "comp-sat is dropped with the compressor", false, false, 0, 1, 0, 0.8 },
        { "post-sat is kept with the equaliser off", false, false, 0, 0, 1, 0.1 },
        { "post-sat follows the equaliser's gain", false, true, 0, 0, 1, 0.1 },
        { "nothing on passes the tone", false, false, 0, 0, 0, 0.8 },
    };

    const double fs = 48000;
    for (const auto& tc : cases)
    {
        StripFixture f (fs);
        f.settings.colourOn = false;
        // Full level from the first frame, so no fade-in shapes the measured peak.
        f.fadeInGain = 1.0;
        f.settings.equaliserOn = tc.equaliserOn;
        f.settings.equaliserGain = 2.0;
        f.settings.preSaturation = tc.pre;
        f.settings.compressorSaturation = tc.comp;
        f.settings.postSaturation = tc.post;
        for (auto& c : f.settings.bands)
            c = BiquadCoefficients(); // identity: a high pass would reshape the clipped tone
        if (tc.compressorOn)
            f.setCompressor (CompressorKernel::Parameters()); // ratio 1:1: no reduction

        auto s = SignalProbe::tones ({ 1000 }, 0.8, fs, 9600);
        f.run (s, 512);
        // The peak is taken over the second half of the tone, within a relative 0.2%.
        EXPECT_NEAR (peakOf (s, 4800, Pairs::leftLane), tc.expectedPeak, 2e-3 * tc.expectedPeak) << tc.what;
    }
}

TEST (StripKernel, OrderDecidesWhetherTheEqualiserGainIsCompressed)
{
    // A limiter-like compressor (ratio 1, attack 0 at 88200 Hz) settles
    // near the same level whatever it is fed. "ce" raises its output by the
    // EQ gain of 12 dB; "ec" feeds it the raised signal and holds it down.
    const double fs = 88200;
    // Indexed by the bool: [0] is compressor then equaliser, and [1] is equaliser first.
    double level[2] = {};

    for (bool equaliserFirst : { false, true })
    {
        StripFixture f (fs);
        f.settings.colourOn = false;
        f.fadeInGain = 1.0;
        f.settings.equaliserFirst = equaliserFirst;
        f.settings.equaliserGain = fromDb (12);

        CompressorKernel::Parameters p;
        p.threshold = fromDb (-40);
        p.ratio = 1.0;
        p.hardness = 1.0;
        f.setCompressor (p);

        auto s = SignalProbe::tones ({ 500 }, 0.5, fs, (size_t) fs);
        f.run (s, 512);
        level[equaliserFirst] = peakOf (s, s.size() / 2, Pairs::leftLane);
    }

    // Compressor then equaliser should come out about 12 dB louder, since there the gain escapes
    // the compressor.
    EXPECT_NEAR (20 * std::log10 (level[0] / level[1]), 12.0, 0.5);
}

TEST (StripKernel, MidSideKeepsAMonoSignalMono)
{
    // Colouring off (its noise differs per channel); every other stage on.
    // The side is exactly 0 through every stage, so both outputs are equal.
    const double fs = 48000;
    StripFixture f (fs);
    f.settings.midSide = true;
    f.settings.colourOn = false;
    f.settings.preSaturation = 0.5;
    f.settings.postSaturation = 0.5;
    f.settings.compressorSaturation = 0.5;
    CompressorKernel::Parameters p;
    p.threshold = fromDb (-20);
    p.ratio = 0.75;
    p.linked = false;
    f.setCompressor (p);

    auto s = SignalProbe::tones ({ 440, 3000 }, 0.4, fs, 4800);
    // Copies the left lane into both lanes, so the side is exactly zero from the start.
    for (auto& x : s)
        x = Pairs::splat (x[Pairs::leftLane]);
    // 333 does not divide 4800, so the last block is shorter.
    f.run (s, 333);

    for (size_t i = 0; i < s.size(); ++i)
        ASSERT_EQ (s[i][Pairs::leftLane], s[i][Pairs::rightLane]) << i;
    EXPECT_GT (peakOf (s, 2400, Pairs::leftLane), 0.1);
    // In mid/side mode the two lanes of the held reduction belong to the mid and the side.
    EXPECT_LT (f.statePairs[StripState::heldReduction][Pairs::leftLane], -1.0); // the mid was compressed
    EXPECT_EQ (f.statePairs[StripState::heldReduction][Pairs::rightLane], 0.0); // the silent side was not
}
