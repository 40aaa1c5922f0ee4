#include "dsp/ColourKernel.h"
#include "dsp/NoiseGenerator.h"

#include "support/SignalProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
using SignalProbe::fromDb;

/** The colouring formulas evaluated one channel at a time. */
struct ReferenceColour
{
    double fs, E, D, N;
    double b[2] = {}, u[2] = { NoiseGenerator::firstChannelSeed, NoiseGenerator::secondChannelSeed };
    double G = 1e-25;

    void run (std::vector<double> (&x)[2], size_t from, size_t to)
    {
        for (size_t i = from; i < to; ++i)
        {
            G = (1 - 1 / fs) * G + 1 / fs;

            for (int ch = 0; ch < 2; ++ch)
            {
                const double t = std::clamp (0.001 * x[ch][i], -M_PI, M_PI);
                const double K = std::sin (2 * t) == 0 ? 0.5 : std::sin (t) / std::sin (2 * t);
                b[ch] = (441 / fs) * K + (1 - 441 / fs) * b[ch];
                const double ev = G * std::clamp ((K - b[ch]) * 5000 * E, -1.0, 1.0);
                const double od = std::pow (0.001 * x[ch][i], 3) * 100000 * D;
                const double y = (u[ch] + (u[ch] + 19) * (u[ch] + 19)) / 2;
                u[ch] = y - std::trunc (y);
                x[ch][i] = x[ch][i] + ev + od + u[ch] * N;
            }
        }
    }
};

struct ColourFixture
{
    ColourKernel::Settings settings;
    StereoPair tracker = Pairs::zero();
    StereoPair noise = NoiseGenerator::seeds();
    double ramp = ColourKernel::rampStart;

    void run (SignalProbe::Signal& s, size_t from, size_t to)
    {
        ColourKernel::process (s.data() + from, (uint32_t) (to - from), settings, tracker, noise, ramp);
    }
};
} // namespace

TEST (ColourKernel, MatchesTheFormulasEvaluatedPerChannel)
{
    struct Case
    {
        double fs, evenDb, oddDb, noiseDb, level;
    };
    const Case cases[] = {
        { 44100, -200, 25, -96, 0.5 }, // the strip's defaults
        { 96000, 36, 36, -60, 0.9 },
        { 48000, 20, -200, -200, 0.25 },
        { 22050, 12, 30, 0, 2000.0 }, // far beyond full scale: t is limited to +-pi
    };

    for (const auto& tc : cases)
    {
        const size_t frames = (size_t) (tc.fs * 0.1);
        std::vector<double> x[2] = { std::vector<double> (frames), std::vector<double> (frames) };
        SignalProbe::Signal pairs (frames);

        for (size_t i = 0; i < frames; ++i)
        {
            x[0][i] = tc.level * std::sin (2 * M_PI * 997 * (double) i / tc.fs);
            x[1][i] = tc.level * 0.6 * std::sin (2 * M_PI * 61 * (double) i / tc.fs + 0.3);
            pairs[i] = Pairs::fromChannels (x[0][i], x[1][i]);
        }

        ColourFixture kernel;
        kernel.settings = { fromDb (tc.evenDb), fromDb (tc.oddDb), fromDb (tc.noiseDb), tc.fs };
        ReferenceColour reference { tc.fs, kernel.settings.even, kernel.settings.odd, kernel.settings.noise };

        for (size_t cut : { frames / 3, frames })
        {
            kernel.run (pairs, cut == frames ? frames / 3 : 0, cut);
            reference.run (x, cut == frames ? frames / 3 : 0, cut);
        }

        // The vector paths take the carrier K (about 0.5) from its series,
        // this reference from two library sines: the two differ in the last
        // bits, as does the tracker that follows K. The even term scales a
        // difference of K - b by 5000 E, so a difference of 1e-15 there (a
        // few units in the last place) allows 5000 E 1e-15 in the output.
        const double carrierTolerance = 1e-15;
        const double outputTolerance = 1e-13 + 5000.0 * kernel.settings.even * carrierTolerance;
        const int lanes[2] = { Pairs::leftLane, Pairs::rightLane };
        for (int ch = 0; ch < 2; ++ch)
        {
            double worst = 0;
            for (size_t i = 0; i < frames; ++i)
                worst =
                    std::max (worst, std::abs (pairs[i][lanes[ch]] - x[ch][i]) / std::max (1.0, std::abs (x[ch][i])));

            EXPECT_LT (worst, outputTolerance) << tc.fs << " Hz, channel " << ch;
            EXPECT_NEAR (kernel.tracker[lanes[ch]], reference.b[ch], carrierTolerance);
            EXPECT_EQ (kernel.noise[lanes[ch]], reference.u[ch]); // the generator to the bit
        }
        EXPECT_NEAR (kernel.ramp, reference.G, 1e-15);
    }
}

TEST (ColourKernel, SilenceGivesTheGeneratorSequence)
{
    // At full noise level and the lowest even and odd levels, silence comes
    // out as the two generators' own sequences. The only other addition is
    // the even term's start-up (K rests at 1/2 while its tracker starts at
    // 0), held down by the ramp: about 2.5e-7 G, below 1e-11 here.
    ColourFixture kernel;
    kernel.settings = { fromDb (-200), fromDb (-200), 1.0, 48000 };
    SignalProbe::Signal s (3, Pairs::zero());
    kernel.run (s, 0, 3);

    const double first[] = { 0.907305377002217, 0.60405637511181, 0.4615413668369115 };
    const double second[] = { 0.3347107438019066, 0.08287514514537975, 0.11949947517632609 };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (s[(size_t) i][Pairs::leftLane], first[i], 2e-11) << i;
        EXPECT_NEAR (s[(size_t) i][Pairs::rightLane], second[i], 2e-11) << i;
    }
}

TEST (ColourKernel, HarmonicsOfASineFollowTheirSmallSignalLaws)
{
    // For a sine of amplitude A: K - 1/2 ~ t^2 / 4, whose AC part
    // -A^2 cos 2wt / 8e6 goes through the tracker's high pass (1 - a)(1 - z^-1)
    // / (1 - (1 - a) z^-1), a = 441 / fs, then is scaled by 5000 E; the odd
    // term 1e-4 D x^3 has a third harmonic of D A^3 / 40000.
    const double fs = 48000, f = 750, A = 0.5; // 64 frames per period
    const double E = fromDb (20), D = fromDb (30);

    ColourFixture kernel;
    kernel.settings = { E, D, 0.0, fs };
    kernel.ramp = 1.0;                                 // long after a reset
    kernel.tracker = Pairs::splat (0.5 + A * A / 8e6); // settled on the mean of K

    auto s = SignalProbe::tones ({ f }, A, fs, 48000);
    const auto dry = s;
    kernel.run (s, 0, s.size());

    SignalProbe::Signal added (s.size());
    for (size_t i = 0; i < s.size(); ++i)
        added[i] = s[i] - dry[i];

    const double a = 441 / fs;
    const std::complex<double> z1 = std::polar (1.0, -2 * M_PI * 2 * f / fs);
    const double highPass = std::abs ((1 - a) * (1.0 - z1) / (1.0 - (1 - a) * z1));

    const double second = std::abs (SignalProbe::toneAt (added, 24000, 19200, 2 * f, fs, Pairs::leftLane));
    const double third = std::abs (SignalProbe::toneAt (added, 24000, 19200, 3 * f, fs, Pairs::leftLane));
    EXPECT_NEAR (second, 5000 * E * A * A / 8e6 * highPass, 1e-3 * second);
    EXPECT_NEAR (third, D * A * A * A / 40000, 1e-6 * third);

    // The right lane carries the negated tone: the even term does not change sign.
    const auto right = SignalProbe::toneAt (added, 24000, 19200, 2 * f, fs, Pairs::rightLane);
    const auto left = SignalProbe::toneAt (added, 24000, 19200, 2 * f, fs, Pairs::leftLane);
    EXPECT_NEAR (std::abs (right - left), 0.0, 1e-3 * second);
}

TEST (ColourKernel, RampRisesWithAOneSecondTimeConstant)
{
    // Ramp only: with the even, odd and noise levels at 0 the signal is untouched.
    for (double fs : { 44100.0, 192000.0 })
    {
        ColourFixture kernel;
        kernel.settings = { 0.0, 0.0, 0.0, fs };
        SignalProbe::Signal s ((size_t) fs, Pairs::splat (0.25));
        kernel.run (s, 0, s.size());

        EXPECT_NEAR (kernel.ramp, 1 - std::exp (-1.0), 1e-5) << fs;
        EXPECT_EQ (s.back()[0], 0.25);
    }
}
