// The whole plug-in as a host runs it: createPluginFilter, stereo, 48 kHz,
// blocks of 512, per second of audio. "x_realtime" is seconds of audio per
// second of CPU time.
#include "frame/ZELKFrame.h"
#include "model/ProductFolders.h"
#include "product/MultiFxProduct.h"
#include "strip/CompStrip.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// One benchmark case: builds the whole plug-in once, outside the timed loop, then times one second
// of stereo sine input per iteration.
void processor (benchmark::State& state, bool compressorOn, int ratioIndex)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto scratch = juce::File::createTempFile ("torvik-bench");
    ProductFolders::setOverrides ({}, scratch); // no user default state

    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    // Reference dynamic_casts throw std::bad_cast if the processor, its product or its element is
    // of another type, so a changed plug-in layout stops the case instead of timing something
    // else.
    auto& product = dynamic_cast<MultiFxProduct&> (*dynamic_cast<ZELKFrame&> (*p).getProduct());
    auto& strip = dynamic_cast<CompStrip&> (*product.getElement());

    strip.getRealtimeSampler().getTypeParameter().setValue (1.0); // linear phase
    // The ratio is an exponent: index 2 gives x4, as the capture names below show.
    strip.getRealtimeSampler().getRatioParameter().setValue (ratioIndex);

    if (compressorOn)
    {
        strip.compressorState.setValue (1.0);
        strip.threshold.setValue (-20.0);
        strip.ratio.setValue (0.75);
    }

    // The stereo layout and rate are set before prepareToPlay, so that preparing sees them.
    p->setPlayConfigDetails (2, 2, rate, blockSize);
    p->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> second (2, (int) rate);
    for (int n = 0; n < second.getNumSamples(); ++n)
    {
        second.setSample (0, n, 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * n / rate));
        second.setSample (1, n, 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * n / rate));
    }

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        // 48000 / 512 is 93.75, so each pass runs 93 full blocks (47616 frames) and never plays
        // the last 384 samples.
        for (int start = 0; start + blockSize <= second.getNumSamples(); start += blockSize)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, second, c, start, blockSize);

            p->processBlock (block, midi);
        }

        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    // kIsRate divides the iteration count by the measured time, counting each iteration as one
    // second of audio.
    state.counters["x_realtime"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    // The plug-in is destroyed before its scratch folder is deleted.
    p.reset();
    scratch.deleteRecursively();
}
} // namespace

BENCHMARK_CAPTURE (processor, defaults_x1, false, 0)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (processor, compressor_x1, true, 0)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (processor, defaults_x4_linear, false, 2)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (processor, compressor_x4_linear, true, 2)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
