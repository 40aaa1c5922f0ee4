// Time of the channel strip's block routine (CompStrip::processPairs) per
// second of stereo audio at 48 kHz, in blocks of 512 frames. The counter
// "x_realtime" is seconds of audio processed per second of CPU time,
// "ns_per_frame" the time per stereo frame. Each setup runs on the exact
// scalar path ("reference") and on each vector level up to the one this
// processor has (a level it lacks runs as its best and says so).
#include "dsp/SimdLevel.h"
#include "strip/CompStrip.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <random>

namespace
{
constexpr double rate = 48000.0;
constexpr uint32_t blockSize = 512;
constexpr double pi = 3.14159265358979323846;

/** One second of a programme-like signal: two tones and noise around -12 dBFS. */
PairBuffer oneSecond()
{
    std::mt19937 rng (5);
    std::normal_distribution<double> noise (0.0, 0.03);
    PairBuffer s ((uint32_t) rate);

    for (uint32_t i = 0; i < s.getSize(); ++i)
    {
        const double t = i / rate;
        s[i] = Pairs::fromLanes (0.2 * std::sin (2 * pi * 110 * t) + noise (rng),
                                 0.25 * std::sin (2 * pi * 440 * t) + noise (rng));
    }

    return s;
}

enum Setup
{
    defaults,
    compressorOn,
    everythingOn
};

void configure (CompStrip& strip, Setup setup)
{
    if (setup == defaults)
        return;

    strip.compressorState.setValue (1.0);
    strip.threshold.setValue (-20.0);
    strip.ratio.setValue (0.75); // 4:1

    if (setup == everythingOn)
    {
        strip.ms.setValue (1.0);
        strip.even.setValue (12.0);
        strip.odd.setValue (25.0);
        strip.preSat.setValue (0.3);
        strip.compSat.setValue (0.3);
        strip.postSat.setValue (0.3);
        strip.getBand (StripKernel::peak1Band).coefficients.gainParameter.setValue (0.3);
        strip.getBand (StripKernel::lowShelfBand).coefficients.gainParameter.setValue (0.2);
    }
}

void processPairs (benchmark::State& state, Setup setup)
{
    const auto level = SimdLevel::setActive ((SimdLevel::Level) state.range (0));
    state.SetLabel (SimdLevel::name (level));
    const juce::ScopedJuceInitialiser_GUI juce;
    CompStrip strip;
    strip.rateChanged (rate, rate);
    configure (strip, setup);

    const auto input = oneSecond();
    PairBuffer block (blockSize);

    for (auto _ : state)
    {
        for (uint32_t start = 0; start + blockSize <= input.getSize(); start += blockSize)
        {
            for (uint32_t i = 0; i < blockSize; ++i)
                block[i] = input[start + i];

            strip.processPairs (block, strip.getStatePairs());
        }

        benchmark::DoNotOptimize (block.getData());
    }

    state.counters["x_realtime"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    state.counters["ns_per_frame"] =
        benchmark::Counter ((double) state.iterations() * (double) (input.getSize() / blockSize * blockSize) * 1.0e-9,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK_CAPTURE (processPairs, defaults, defaults)
    ->DenseRange (SimdLevel::reference, SimdLevel::avx512)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (processPairs, compressorOn, compressorOn)
    ->DenseRange (SimdLevel::reference, SimdLevel::avx512)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (processPairs, everythingOn, everythingOn)
    ->DenseRange (SimdLevel::reference, SimdLevel::avx512)
    ->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
