// Cost of the oversampler: one second of stereo audio at 48 kHz, in host
// blocks of 512 frames, up to the processing rate and back down, for both
// filter families at x2 to x16. The "xRealtime" counter is seconds of audio
// per second of computing, "ns_per_frame" the time per host frame. Each
// case runs on the exact scalar path ("reference") and on each vector level
// up to the one this processor has.
#include "chain/MultiOverSampler.h"
#include "dsp/SimdLevel.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double hostRate = 48000.0;
constexpr uint32_t blockSize = 512;

void upAndDown (benchmark::State& state)
{
    const auto level = SimdLevel::setActive ((SimdLevel::Level) state.range (2));
    MultiOverSampler sampler (48);
    sampler.getTypeParameter().setValue ((double) state.range (0));
    sampler.getRatioParameter().setValue ((double) state.range (1));
    sampler.setHostRate (hostRate);
    MultiOverSampler::Renderer renderer (&sampler);

    PairBuffer hostBlock (blockSize), highBlock;
    const auto blocksPerSecond = (int) std::ceil (hostRate / blockSize);

    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerSecond; ++b)
        {
            hostBlock.setSize (blockSize);

            for (uint32_t n = 0; n < blockSize; ++n)
                hostBlock[n] = Pairs::splat (std::sin (0.01 * (double) (b * (int) blockSize + (int) n)));

            renderer.upsample (hostBlock, highBlock);
            renderer.downsample (highBlock, hostBlock);
            benchmark::DoNotOptimize (hostBlock.getData());
        }
    }

    state.SetLabel (juce::String (state.range (0) == 0 ? "polyphase" : "linearphase").toStdString() + " x" +
                    std::to_string (1 << state.range (1)) + " " + SimdLevel::name (level));
    state.counters["xRealtime"] = benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ns_per_frame"] =
        benchmark::Counter ((double) state.iterations() * blocksPerSecond * blockSize * 1.0e-9,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (upAndDown)
    ->ArgsProduct ({ { 0, 1 },
                     { 1, 2, 3, 4 },
                     { SimdLevel::reference, SimdLevel::sse2, SimdLevel::avx2, SimdLevel::avx512 } })
    ->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
