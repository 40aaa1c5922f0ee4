// Measures what each style of a styles file does to a sine through the
// strip's colouring stage: levels of harmonics 2 and 3 relative to the
// fundamental, the DC offset, the noise left after removing DC and ten
// harmonics, and the start-up bump of the even term after a reset.
//
//     torvik_style_probe [styles.json]
//
// Runs at 88200 Hz (a 44.1 kHz host at x2); the sine is 1 kHz, analysed
// over one second after five seconds of settling.
#include "dsp/ColourKernel.h"
#include "dsp/NoiseGenerator.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

namespace
{
constexpr double rate = 88200.0;
constexpr double frequency = 1000.0;
constexpr double pi = 3.14159265358979323846;

double fromDb (double dB) { return std::pow (10.0, dB / 20.0); }
double toDb (double gain) { return 20.0 * std::log10 (std::max (gain, 1e-30)); }

struct Measure
{
    double h2Db, h3Db, dc, noiseDbfs;
};

Measure measure (const ColourKernel::Settings& settings, double levelDbfs)
{
    StereoPair tracker = Pairs::zero(), noise = NoiseGenerator::seeds();
    double ramp = ColourKernel::rampStart;

    const size_t settle = (size_t) (5 * rate), count = (size_t) rate;
    std::vector<StereoPair> s (settle + count);
    const double amplitude = fromDb (levelDbfs);

    for (size_t i = 0; i < s.size(); ++i)
        s[i] = Pairs::splat (amplitude * std::sin (2 * pi * frequency * (double) i / rate));

    ColourKernel::process (s.data(), (uint32_t) s.size(), settings, tracker, noise, ramp);

    // Least squares on an orthogonal basis: DC and the first ten harmonics
    // over a whole number of periods.
    std::vector<double> x (count);
    double dc = 0;
    for (size_t i = 0; i < count; ++i)
    {
        x[i] = s[settle + i][Pairs::leftLane];
        dc += x[i];
    }
    dc /= (double) count;

    std::vector<double> residual (count);
    for (size_t i = 0; i < count; ++i)
        residual[i] = x[i] - dc;

    double harmonic[11] = {};
    for (int h = 1; h <= 10; ++h)
    {
        std::complex<double> sum;
        const double w = 2 * pi * frequency * h / rate;
        for (size_t i = 0; i < count; ++i)
            sum += x[i] * std::polar (1.0, -w * (double) (settle + i));
        sum *= 2.0 / (double) count;
        harmonic[h] = std::abs (sum);

        for (size_t i = 0; i < count; ++i)
            residual[i] -= std::real (sum * std::polar (1.0, w * (double) (settle + i)));
    }

    double power = 0;
    for (double r : residual)
        power += r * r;

    return { toDb (harmonic[2] / harmonic[1]), toDb (harmonic[3] / harmonic[1]), dc,
             toDb (std::sqrt (power / (double) count)) };
}

/** Peak of the even term alone on silence during the first 100 ms after a reset. */
double startUpPeak (double even)
{
    StereoPair tracker = Pairs::zero(), noise = NoiseGenerator::seeds();
    double ramp = ColourKernel::rampStart;
    std::vector<StereoPair> s ((size_t) (0.1 * rate), Pairs::zero());
    ColourKernel::process (s.data(), (uint32_t) s.size(), { even, 0.0, 0.0, rate }, tracker, noise, ramp);

    double peak = 0;
    for (const auto& p : s)
        peak = std::max (peak, std::abs (p[Pairs::leftLane]));
    return peak;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::File file (argc > 1 ? juce::String (argv[1]) : juce::String (TORVIK_DATA_DIR "/styles.json"));
    const auto styles = juce::JSON::parse (file);

    if (! styles.isArray())
    {
        std::fprintf (stderr, "no array of styles in %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }

    std::printf ("%-10s %6s %6s %6s | %-31s | %-31s | %9s\n", "style", "even", "odd", "noise",
                 "-18 dBFS: H2 H3 dB, noise dBFS", "0 dBFS: H2 H3 dB, noise dBFS", "start-up");

    for (const auto& style : *styles.getArray())
    {
        const double even = style["even"], odd = style["odd"], noise = style["noise"];
        const ColourKernel::Settings settings { fromDb (even), fromDb (odd), fromDb (noise), rate };
        const auto quiet = measure (settings, -18), loud = measure (settings, 0);

        std::printf (
            "%-10s %6.1f %6.1f %6.1f | %7.1f %7.1f %7.1f (dc %5.0e) | %7.1f %7.1f %7.1f (dc %5.0e) | %6.1f dB\n",
            style["name"].toString().toRawUTF8(), even, odd, noise, quiet.h2Db, quiet.h3Db, quiet.noiseDbfs, quiet.dc,
            loud.h2Db, loud.h3Db, loud.noiseDbfs, loud.dc, toDb (startUpPeak (fromDb (even))));
    }

    return 0;
}
