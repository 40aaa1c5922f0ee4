#include "dsp/HalfBandStage.h"

#include "support/SignalProbe.h"

#include <gtest/gtest.h>

namespace
{
using Complex = std::complex<double>;

// The path's transfer function at the lower rate, at w = e^(j theta).
Complex path (const double* a, Complex w)
{
    Complex h = 1.0;

    for (int i = 0; i < HalfBandStage::sectionsPerPath; ++i)
        h *= (a[i] + 1.0 / w) / (1.0 + a[i] / w);

    return h;
}

// The half-band filter 0.5 * (A(z^2) + z^-1 B(z^2)) at a frequency of the
// higher rate. Upsampling is zero insertion, which halves a tone's level,
// then this filter times 2: a tone's level changes by this response.
Complex halfBand (double frequency, double higherRate)
{
    const auto z = std::polar (1.0, 2.0 * M_PI * frequency / higherRate);
    return 0.5 * (path (HalfBandStage::pathACoefficients, z * z) + path (HalfBandStage::pathBCoefficients, z * z) / z);
}
} // namespace

// Upsampling a tone gives the tone times the filter's response, and its
// image (the lower rate minus the tone) times the response there: the
// implementation against the transfer function written from the coefficients.
TEST (HalfBandStage, UpsamplingFollowsTheTransferFunctionOfTheTwoPaths)
{
    const double lowRate = 48000.0, highRate = 96000.0;
    const size_t frames = 9600, settle = 4800; // whole cycles of 10 Hz in the measured part

    for (double f : { 1000.0, 10000.0, 20000.0 })
    {
        const auto in = SignalProbe::tones ({ f }, 0.5, lowRate, frames);
        SignalProbe::Signal out (2 * frames);
        HalfBandStage stage;
        stage.upsample (in.data(), (uint32_t) frames, out.data());

        const auto input = SignalProbe::toneAt (in, settle, frames - settle, f, lowRate, 1);

        // Zero insertion mirrors the tone about a quarter of the higher rate:
        // the image is the conjugate of the tone's complex amplitude.
        for (auto [g, source] : { std::pair { f, input }, std::pair { lowRate - f, std::conj (input) } })
        {
            const auto measured = SignalProbe::toneAt (out, 2 * settle, 2 * (frames - settle), g, highRate, 1);
            const auto expected = source * halfBand (g, highRate);
            EXPECT_NEAR (std::abs (measured - expected), 0.0, 1.0e-9) << f << " Hz, measured at " << g << " Hz";
        }
    }

    // What the coefficients buy: flat to 0.245 of the higher rate, more
    // than 85 dB down from 0.255 of it.
    double worstPass = 0.0, worstStop = -400.0;

    for (double f = 0.0; f <= 23500.0; f += 50.0)
        worstPass = std::max (worstPass, std::abs (SignalProbe::decibels (std::abs (halfBand (f, highRate)))));

    for (double f = 24500.0; f <= 48000.0; f += 10.0)
        worstStop = std::max (worstStop, SignalProbe::decibels (std::abs (halfBand (f, highRate))));

    EXPECT_LT (worstPass, 0.001);
    EXPECT_LT (worstStop, -85.0);
}

TEST (HalfBandStage, DownsamplingAnyBlockSplitGivesTheSameBits)
{
    const auto in = SignalProbe::tones ({ 700.0, 9000.0, 31000.0 }, 0.3, 96000.0, 501); // odd length

    HalfBandStage whole;
    SignalProbe::Signal expected (in.size());
    expected.resize (whole.downsample (in.data(), (uint32_t) in.size(), expected.data()));
    ASSERT_EQ (expected.size(), 251u); // the first frame of every pair, the unpaired last one too

    HalfBandStage split;
    SignalProbe::Signal got;
    size_t pos = 0;

    for (uint32_t n : { 1u, 0u, 2u, 3u, 1u, 1u, 57u, 100u, 4u, 333u })
    {
        n = (uint32_t) std::min<size_t> (n, in.size() - pos);
        SignalProbe::Signal block (in.begin() + (long) pos, in.begin() + (long) (pos + n));
        block.resize (split.downsample (block.data(), n, block.data())); // in place
        got.insert (got.end(), block.begin(), block.end());
        pos += n;
    }

    EXPECT_TRUE (SignalProbe::sameBits (got, expected));
}
