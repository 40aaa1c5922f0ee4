// Time of the channel strip's kernels per second of stereo audio at 48 kHz,
// processed in blocks of 512 frames copied into a working buffer as the
// strip does. "x_realtime" is seconds of audio per second of wall time.
#include "dsp/BiquadCoefficients.h"
#include "dsp/ColourKernel.h"
#include "dsp/CompressorKernel.h"
#include "dsp/MidSide.h"
#include "dsp/NoiseGenerator.h"
#include "dsp/PairBuffer.h"
#include "dsp/Saturation.h"
#include "dsp/StripKernel.h"
#include "dsp/StripState.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr uint32_t blockSize = 512;
constexpr double pi = 3.14159265358979323846;

double fromDb (double dB) { return std::pow (10.0, dB / 20.0); }

BiquadCoefficients band (int type, double frequency, double q, double gainDb)
{
    BiquadCoefficients c;
    const bool shelf = type == BiquadCoefficients::lowShelf || type == BiquadCoefficients::highShelf;
    BiquadCoefficients::compute (type, 2.0 * pi * frequency / rate, shelf ? std::sqrt (2.0) : q,
                                 std::pow (10.0, gainDb / 40.0), c);
    return c;
}

/** One second of a programme-like signal: two tones and noise around -12 dBFS. */
std::vector<StereoPair> oneSecond()
{
    std::mt19937 rng (5);
    std::normal_distribution<double> noise (0.0, 0.03);
    std::vector<StereoPair> s ((size_t)rate);

    for (size_t i = 0; i < s.size(); ++i)
    {
        const double t = (double)i / rate;
        s[i] = Pairs::make (0.2 * std::sin (2 * pi * 110 * t) + noise (rng),
                            0.25 * std::sin (2 * pi * 440 * t) + noise (rng));
    }

    return s;
}

/** The strip's state and settings as after a rate change, at its defaults. */
struct Strip
{
    StereoPair statePairs[StripState::numPairs] = {};
    StereoPair noisePair = NoiseGenerator::seeds();
    StereoPair bandPairs[StripKernel::numBands][4] = {};
    double colourRamp = ColourKernel::rampStart;
    double fadeInGain = 0.0;
    PairBuffer work, sidechain;
    StripKernel::Settings settings;
    StripKernel::State state;

    Strip()
    {
        settings.sampleRate = rate;
        settings.colour = { fromDb (-200), fromDb (25), fromDb (-96), rate };
        settings.bands[StripKernel::sidechainBand] = band (BiquadCoefficients::highPass, 20, 0.7357, 0);
        settings.bands[StripKernel::highPassBand] = band (BiquadCoefficients::highPass, 20, 0.7357, 0);
        settings.bands[StripKernel::lowShelfBand] = band (BiquadCoefficients::lowShelf, 144.2, 1, 0);
        settings.bands[StripKernel::peak1Band] = band (BiquadCoefficients::peak, 419.5, 0.5623, 0);
        settings.bands[StripKernel::peak2Band] = band (BiquadCoefficients::peak, 4242.6, 0.5623, 0);
        settings.bands[StripKernel::highShelfBand] = band (BiquadCoefficients::highShelf, 12000, 1, 0);

        state.statePairs = statePairs;
        state.noisePair = &noisePair;
        for (int b = 0; b < StripKernel::numBands; ++b)
            state.bandPairs[b] = bandPairs[b];
        state.colourRamp = &colourRamp;
        state.fadeInGain = &fadeInGain;

        work.ensureCapacity (blockSize);
        sidechain.ensureCapacity (blockSize);
    }

    void compressorOn (bool linked)
    {
        CompressorKernel::Parameters p;
        p.threshold = fromDb (-20);
        p.ratio = 0.75; // 4:1
        p.linked = linked;
        settings.compressorOn = true;
        settings.compressor = CompressorKernel::makeSettings (p, rate, CompressorKernel::detectorCoefficientFor (rate));
    }

    void everythingOn()
    {
        compressorOn (false);
        settings.midSide = true;
        settings.colour.even = fromDb (20);
        settings.colour.odd = fromDb (30);
        settings.preSaturation = 0.3;
        settings.compressorSaturation = 0.3;
        settings.postSaturation = 0.3;
        settings.equaliserGain = fromDb (2);
        settings.bands[StripKernel::lowShelfBand] = band (BiquadCoefficients::lowShelf, 144.2, 1, 3);
        settings.bands[StripKernel::peak1Band] = band (BiquadCoefficients::peak, 419.5, 0.5623, -2);
        settings.bands[StripKernel::peak2Band] = band (BiquadCoefficients::peak, 4242.6, 0.5623, 4);
        settings.bands[StripKernel::highShelfBand] = band (BiquadCoefficients::highShelf, 12000, 1, 2);
    }

    /** Runs `stage` over one second, block by block on the working copy. */
    template <typename Stage>
    void second (const std::vector<StereoPair>& input, std::vector<StereoPair>& output, Stage&& stage)
    {
        for (uint32_t from = 0; from < input.size(); from += blockSize)
        {
            const auto n = std::min (blockSize, (uint32_t)input.size() - from);
            work.setSize (n);
            std::memcpy (static_cast<void*> (work.getData()), input.data() + from, sizeof (StereoPair) * n);
            stage (work.getData(), n);
            std::memcpy (static_cast<void*> (output.data() + from), work.getData(), sizeof (StereoPair) * n);
        }
    }
};

template <typename Setup, typename Stage>
void runSeconds (benchmark::State& bm, Setup&& setup, Stage&& stage)
{
    juce::ScopedNoDenormals noDenormals; // as the frame does around every block
    const auto input = oneSecond();
    std::vector<StereoPair> output (input.size());
    Strip strip;
    setup (strip);

    for (auto _ : bm)
    {
        strip.second (input, output, [&] (StereoPair* frames, uint32_t n) { stage (strip, frames, n); });
        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
    }

    bm.counters["x_realtime"] = benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void wholeStrip (Strip& s, StereoPair* frames, uint32_t n)
{
    StripKernel::process (frames, n, s.sidechain, s.settings, s.state);
}

void StripDefaults (benchmark::State& bm)
{
    runSeconds (
        bm, [] (Strip&) {}, wholeStrip);
}

void StripCompressorOn (benchmark::State& bm)
{
    runSeconds (
        bm, [] (Strip& s) { s.compressorOn (true); }, wholeStrip);
}

void StripEverythingOn (benchmark::State& bm)
{
    runSeconds (
        bm, [] (Strip& s) { s.everythingOn(); }, wholeStrip);
}

// The single stages, to see where the time of the whole strip goes.

void CompressorOnly (benchmark::State& bm)
{
    runSeconds (
        bm, [] (Strip& s) { s.compressorOn (true); },
        [] (Strip& s, StereoPair* frames, uint32_t n)
        { CompressorKernel::process (frames, frames, n, s.settings.compressor, s.statePairs); });
}

void ColourOnly (benchmark::State& bm)
{
    runSeconds (
        bm, [] (Strip& s) { s.everythingOn(); },
        [] (Strip& s, StereoPair* frames, uint32_t n)
        {
            ColourKernel::process (frames, n, s.settings.colour, s.statePairs[StripState::colourDcTracker], s.noisePair,
                                   s.colourRamp);
        });
}

void SaturationOnly (benchmark::State& bm)
{
    runSeconds (
        bm, [] (Strip&) {}, [] (Strip&, StereoPair* frames, uint32_t n) { Saturation::process (frames, n, 0.3); });
}

void FiveBandsOnly (benchmark::State& bm)
{
    runSeconds (
        bm, [] (Strip& s) { s.everythingOn(); },
        [] (Strip& s, StereoPair* frames, uint32_t n)
        {
            for (int b = StripKernel::highPassBand; b < StripKernel::numBands; ++b)
                processBiquad (frames, n, s.settings.bands[b], s.bandPairs[b]);
        });
}

void CopiesOnly (benchmark::State& bm)
{
    runSeconds (
        bm, [] (Strip&) {}, [] (Strip&, StereoPair*, uint32_t) {});
}
// The value text of the longest release counts frames one by one: its cost
// grows with the processing rate (argument, Hz).
void LongestReleaseText (benchmark::State& bm)
{
    for (auto _ : bm)
        benchmark::DoNotOptimize (CompressorKernel::releaseTimeMs (1.0, (double)bm.range (0)));
}
} // namespace

BENCHMARK (StripDefaults)->Unit (benchmark::kMillisecond);
BENCHMARK (StripCompressorOn)->Unit (benchmark::kMillisecond);
BENCHMARK (StripEverythingOn)->Unit (benchmark::kMillisecond);
BENCHMARK (CompressorOnly)->Unit (benchmark::kMillisecond);
BENCHMARK (ColourOnly)->Unit (benchmark::kMillisecond);
BENCHMARK (SaturationOnly)->Unit (benchmark::kMillisecond);
BENCHMARK (FiveBandsOnly)->Unit (benchmark::kMillisecond);
BENCHMARK (CopiesOnly)->Unit (benchmark::kMillisecond);
BENCHMARK (LongestReleaseText)->Arg (44100)->Arg (2822400)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
