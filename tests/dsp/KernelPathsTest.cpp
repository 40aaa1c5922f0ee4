// The vector paths of the strip's kernels against the exact scalar reference
// path, through the whole element as the plug-in runs it: every factory
// preset, on the renderer's demo signal, with both of the element's
// oversamplers. The signal stays in double precision from the oversampler's
// input to its output, so the comparison sees differences far below what a
// float host buffer could show. Each test runs once per level; a level this
// processor lacks is reported skipped.
#include "DemoSignal.h"
#include "TorvikProcessor.h"
#include "dsp/NoiseGenerator.h"
#include "dsp/SimdLevel.h"
#include "dsp/StripState.h"
#include "frame/ZELKFrame.h"
#include "product/MultiFxProduct.h"
#include "strip/CompStrip.h"
#include "support/BlockSplit.h"
#include "support/KernelLevels.h"
#include "support/ScopedGlobals.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h> // declares createPluginFilter

#include <cmath>
#include <vector>

namespace
{
/** A preset loaded into a prepared plug-in, and the element's block road
    rebuilt around it on doubles: upsample, processPairs, downsample. */
struct HostedStrip
{
    std::unique_ptr<juce::AudioProcessor> processor;
    CompStrip* strip = nullptr;

    explicit HostedStrip (const juce::File& preset)
    {
        RenderHooks hooks;
        addTorvikProductHooks (hooks);
        processor.reset (createPluginFilter());
        const auto loaded = hooks.applyPreset (*processor, preset.getFullPathName());
        EXPECT_TRUE (loaded.wasOk()) << preset.getFileName();

        processor->setPlayConfigDetails (2, 2, DemoSignal::sampleRate, 512);
        processor->prepareToPlay (DemoSignal::sampleRate, 512);

        auto& product = dynamic_cast<MultiFxProduct&> (*dynamic_cast<ZELKFrame&> (*processor).getProduct());
        strip = dynamic_cast<CompStrip*> (product.getElement());
    }

    /** The demo through the element with `sampler`'s filters, in blocks of
        the given sizes (repeated), from a fresh state; both channels'
        outputs, interleaved. */
    std::vector<double> render (MultiOverSampler& sampler, const juce::AudioBuffer<float>& input,
                                const std::vector<uint32_t>& blockSizes)
    {
        const ScopedSamplerLock sl (sampler.getLock());
        MultiOverSampler::Renderer renderer (&sampler);
        strip->rateChanged (sampler.getProcessingRate(), sampler.getHostRate());
        strip->resetProcessingState();

        std::vector<double> out;
        PairBuffer host, high;
        BlockSplit::forEachBlock ((size_t) input.getNumSamples(), blockSizes,
                                  [&] (size_t start, uint32_t n)
                                  {
                                      host.setSize (n);
                                      for (uint32_t i = 0; i < n; ++i)
                                          host[i] = Pairs::fromChannels (input.getSample (0, (int) (start + i)),
                                                                         input.getSample (1, (int) (start + i)));

                                      renderer.upsample (host, high);
                                      strip->processPairs (high, strip->getStatePairs());
                                      renderer.downsample (high, host);

                                      for (uint32_t i = 0; i < host.getSize(); ++i)
                                      {
                                          out.push_back (host[i][Pairs::leftLane]);
                                          out.push_back (host[i][Pairs::rightLane]);
                                      }
                                  });
        return out;
    }
};

double largestDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    EXPECT_EQ (a.size(), b.size());
    double largest = 0.0;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        largest = std::max (largest, std::isfinite (a[i] - b[i]) ? std::abs (a[i] - b[i]) : HUGE_VAL);
    return largest;
}

/** A test of one kernel level against the reference (or, for the block
    split, of every level against itself). */
class KernelPaths : public ::testing::TestWithParam<SimdLevel::Level>
{
protected:
    void SetUp() override { TORVIK_SKIP_UNLESS_LEVEL_AVAILABLE (GetParam()); }
};

class VectorPaths : public KernelPaths
{
};
} // namespace

TEST_P (VectorPaths, EveryPresetMatchesTheReferenceWithin1e9OnTheDemo)
{
    const auto demo = DemoSignal::make();
    const auto presets =
        TestFolders::sourceDataFolder().getChildFile ("presets").findChildFiles (juce::File::findFiles, true, "*.xml");
    ASSERT_FALSE (presets.isEmpty());

    // The renderer's floating-point mode: subnormals flushed, as around
    // every block of the plug-in.
    const juce::ScopedNoDenormals noDenormals;
    double largestOverall = 0.0;

    for (const auto& preset : presets)
    {
        HostedStrip hosted (preset);
        ASSERT_NE (hosted.strip, nullptr);

        for (auto* sampler : { &hosted.strip->getRealtimeSampler(), &hosted.strip->getOfflineSampler() })
        {
            std::vector<double> reference;
            {
                const ScopedSimdLevel level (SimdLevel::reference);
                reference = hosted.render (*sampler, demo, { 512 });
            }

            double peak = 0.0;
            for (auto y : reference)
                peak = std::max (peak, std::abs (y));
            EXPECT_GT (peak, 0.01) << preset.getFileName(); // a real signal was compared

            const ScopedSimdLevel level (GetParam());
            const auto difference = largestDifference (hosted.render (*sampler, demo, { 512 }), reference);
            EXPECT_LE (difference, 1.0e-9) << preset.getFileName() << ", x" << sampler->getFactor();
            largestOverall = std::max (largestOverall, difference);
        }
    }

    RecordProperty ("largestDeviation", juce::String (largestOverall, 3, true).toStdString());
    std::cout << "largest deviation from the reference path: " << largestOverall << std::endl;
}

TEST_P (VectorPaths, EveryOversamplingSettingMatchesTheReference)
{
    // The factory presets all run at x1; here every ratio of both filter
    // families, with every stage of the strip on, on the demo's first
    // quarter second (the reference path at x64 is slow).
    const auto demo = DemoSignal::make();
    juce::AudioBuffer<float> piece (2, (int) (DemoSignal::sampleRate / 4));
    for (int c = 0; c < 2; ++c)
        piece.copyFrom (c, 0, demo, c, 0, piece.getNumSamples());

    const auto preset = TestFolders::sourceDataFolder().getChildFile ("presets/drums/bus glue.xml");
    ASSERT_TRUE (preset.existsAsFile());
    HostedStrip hosted (preset);
    ASSERT_NE (hosted.strip, nullptr);
    hosted.strip->compressorState.setValue (1.0);
    hosted.strip->compSat.setValue (0.3);
    hosted.strip->postSat.setValue (0.25);
    hosted.strip->even.setValue (12.0);
    auto& sampler = hosted.strip->getRealtimeSampler();

    const juce::ScopedNoDenormals noDenormals;

    for (int mode : { MultiOverSampler::polyphase, MultiOverSampler::linearPhase })
        for (int ratio = 1; ratio <= 6; ++ratio)
        {
            sampler.getTypeParameter().setValue (mode);
            sampler.getRatioParameter().setValue (ratio);

            std::vector<double> reference;
            {
                const ScopedSimdLevel level (SimdLevel::reference);
                reference = hosted.render (sampler, piece, { 512 });
            }

            const ScopedSimdLevel level (GetParam());
            EXPECT_LE (largestDifference (hosted.render (sampler, piece, { 512 }), reference), 1.0e-9)
                << "x" << sampler.getFactor() << (mode == MultiOverSampler::polyphase ? " polyphase" : " linear");
        }
}

TEST_P (KernelPaths, AnyBlockSplitGivesTheSameBits)
{
    const auto demo = DemoSignal::make();
    const auto preset = TestFolders::sourceDataFolder().getChildFile ("presets/drums/bus glue.xml");
    ASSERT_TRUE (preset.existsAsFile());
    HostedStrip hosted (preset);
    ASSERT_NE (hosted.strip, nullptr);

    // The compressor, the saturations and the colouring all on, at x4.
    hosted.strip->compSat.setValue (0.3);
    hosted.strip->preSat.setValue (0.2);
    hosted.strip->postSat.setValue (0.25);
    hosted.strip->even.setValue (12.0);
    hosted.strip->compressorState.setValue (1.0);
    auto& sampler = hosted.strip->getRealtimeSampler();
    sampler.getTypeParameter().setValue (MultiOverSampler::linearPhase);
    sampler.getRatioParameter().setValue (2.0);

    const juce::ScopedNoDenormals noDenormals;
    const ScopedSimdLevel level (GetParam());
    const auto whole = hosted.render (sampler, demo, { 512 });
    EXPECT_EQ (whole, hosted.render (sampler, demo, { 1, 37, 300, 5, 1024, 2 }));
}

TEST_P (VectorPaths, BandsAtZeroDecibelsKeepTheirMemoryForTheMomentTheirGainMoves)
{
    // The vector equaliser skips bells and shelves at 0 dB; when their gain
    // moves mid-signal they must start from the memory the reference has.
    constexpr double fs = 48000.0;
    auto bell = [] (double frequency, double gainDb)
    {
        BiquadCoefficients c;
        BiquadCoefficients::compute (BiquadCoefficients::peak, 2.0 * M_PI * frequency / fs, 0.6,
                                     std::pow (10.0, gainDb / 40.0), c);
        return c;
    };

    std::vector<StereoPair> input (24000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = Pairs::fromLanes (0.5 * std::sin ((double) i * 0.013), 0.4 * std::sin ((double) i * 0.0021));

    auto render = [&] (SimdLevel::Level level)
    {
        const ScopedSimdLevel scoped (level);
        StereoPair statePairs[StripState::numPairs] = {}, noisePair = NoiseGenerator::seeds(), bandPairs[6][4] = {};
        double ramp = ColourKernel::rampStart, fade = 1.0;
        PairBuffer sidechain;
        StripKernel::Settings settings;
        settings.sampleRate = fs;
        settings.colourOn = false;
        for (int b = 0; b < StripKernel::numBands; ++b)
            settings.bands[b] = bell (400.0 + 300.0 * b, 0.0);
        StripKernel::State state;
        state.statePairs = statePairs;
        state.noisePair = &noisePair;
        for (int b = 0; b < StripKernel::numBands; ++b)
            state.bandPairs[b] = bandPairs[b];
        state.colourRamp = &ramp;
        state.fadeInGain = &fade;

        // Blocks of one and two frames too: a band's memory then reaches
        // back into the block before.
        auto output = input;
        bool moved = false;
        BlockSplit::forEachBlock (output.size(), { 500, 1, 2, 3, 499, 1 },
                                  [&] (size_t start, uint32_t n)
                                  {
                                      if (! moved && start >= 12000)
                                      {
                                          settings.bands[StripKernel::peak1Band] = bell (1300.0, 9.0);
                                          settings.bands[StripKernel::highShelfBand] = bell (1900.0, -9.0);
                                          moved = true;
                                      }
                                      StripKernel::process (output.data() + start, n, sidechain, settings, state);
                                  });
        return output;
    };

    const auto reference = render (SimdLevel::reference);
    const auto output = render (GetParam());
    double largest = 0.0;
    for (size_t i = 0; i < output.size(); ++i)
        for (int lane = 0; lane < 2; ++lane)
            largest = std::max (largest, std::abs (output[i][lane] - reference[i][lane]));
    EXPECT_LT (largest, 1.0e-12);
}

INSTANTIATE_TEST_SUITE_P (Levels, KernelPaths, ::testing::ValuesIn (KernelLevels::all()), KernelLevels::testName);
INSTANTIATE_TEST_SUITE_P (Levels, VectorPaths, ::testing::ValuesIn (KernelLevels::vectors()), KernelLevels::testName);
