/*
 * Tests RenderJob, which renders one input file, or the demo signal when no input is set, through
 * a processor made by RenderHooks and writes the output file. Rig owns the hooks. Its
 * createProcessor makes a new GainLatencyProcessor for each render with the rig's latency, shared
 * Log and NaN start frame, so the log can still be read after the processor is gone. Rig::render
 * runs one RenderJob and keeps its summary, even when the render fails. The tests cover exact
 * alignment across latencies and block sizes, output format and bit depth, parameter text, the
 * order of preset, settings and oversampling, the demo signal, and processors that break.
 */
#include "RenderJob.h"

#include "DemoSignal.h"
#include "support/AudioFiles.h"
#include "support/GainLatencyProcessor.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace
{
constexpr double jobRate = 44100.0;

/** A render through a GainLatencyProcessor with the given latency; the
    processor's log and last instance stay reachable for the checks. */
struct Rig
{
    explicit Rig (int latencySamples = 0) : latency (latencySamples)
    {
        // The lambda reads latency, log and nanFromFrame through `this` on each call, so a
        // nanFromFrame set after construction still takes effect.
        hooks.createProcessor = [this]
        {
            auto processor = std::make_unique<GainLatencyProcessor> (latency, log);
            processor->nanFromFrame = nanFromFrame;
            // Converted to the base pointer type that the hook returns.
            return std::unique_ptr<juce::AudioProcessor> (std::move (processor));
        };
        hooks.readGainReduction = [] (juce::AudioProcessor& p)
        { return dynamic_cast<GainLatencyProcessor&> (p).gainReductionDb(); };
    }

    /** The render's outcome, as an assertion result that shows the error. */
    ::testing::AssertionResult renderOk (const RenderOptions& options)
    {
        // Wrapping the result lets ASSERT_TRUE print the render's error message on failure.
        const auto result = render (options);
        return result.wasOk() ? ::testing::AssertionSuccess()
                              : ::testing::AssertionFailure() << result.getErrorMessage();
    }

    juce::Result render (const RenderOptions& options)
    {
        // A new job for each call, built on the rig's hooks, so hooks changed after construction
        // apply to the next render.
        RenderJob job (options, hooks);
        const auto result = job.run();
        summary = job.getSummary();
        return result;
    }

    const int latency;
    juce::int64 nanFromFrame = -1;
    // Shared with each processor, so the log outlives it and can be checked after the render.
    std::shared_ptr<GainLatencyProcessor::Log> log = std::make_shared<GainLatencyProcessor::Log>();
    RenderHooks hooks;
    RenderSummary summary;
};

RenderOptions optionsFor (const juce::File& input, const juce::File& output)
{
    RenderOptions options;
    options.input = input;
    options.output = output;
    return options;
}

/** -6 dB and inverted, as the test processor computes it. */
float expectedGain()
{
    // Computed by the processor class itself, so the expected value matches its float arithmetic
    // bit for bit and exact comparisons hold.
    GainLatencyProcessor reference (0);
    reference.gain->setValueNotifyingHost (reference.gain->convertTo0to1 (-6.0f));
    // A normalised value of 1.0 selects inverted polarity.
    reference.polarity->setValueNotifyingHost (1.0f);
    return reference.linearGain();
}
} // namespace

TEST (RenderJob, OutputIsTheProcessedInputAlignedAndOfEqualLength)
{
    const auto folder = TestFolders::makeTemporaryFolder ("render-exact");
    const int numFrames = 3000;
    const auto gain = expectedGain();

    for (const int channels : { 1, 2 })
    {
        const auto input = AudioFiles::noise (channels, numFrames, channels);
        const auto inputFile = folder.getChildFile ("in" + juce::String (channels) + ".wav");
        ASSERT_TRUE (AudioFiles::writeWav (inputFile, input, jobRate));

        // Latencies below, across and beyond a block and beyond the file;
        // block sizes from one frame to more than the file.
        for (const int latency : { 0, 37, 5000 })
            for (const int block : { 1, 64, 512, 4096 })
            {
                SCOPED_TRACE ("channels " + juce::String (channels) + ", latency " + juce::String (latency) +
                              ", block " + juce::String (block));
                Rig rig (latency);
                auto options = optionsFor (inputFile, folder.getChildFile ("out.wav"));
                options.blockSize = block;
                options.settings = { { "gain", "-6 dB" }, { "polarity", "inverted" } };

                ASSERT_TRUE (rig.renderOk (options));

                const auto output = AudioFiles::read (options.output);
                ASSERT_EQ (output.buffer.getNumChannels(), channels);
                ASSERT_EQ (output.buffer.getNumSamples(), numFrames);
                EXPECT_EQ (output.sampleRate, jobRate);
                EXPECT_EQ (output.bitDepth, 32); // as the input

                int mismatches = 0;
                for (int c = 0; c < channels; ++c)
                    for (int n = 0; n < numFrames; ++n)
                        mismatches += output.buffer.getSample (c, n) != input.getSample (c, n) * gain;
                EXPECT_EQ (mismatches, 0);

                EXPECT_TRUE (rig.log->nonRealtimeWhenPrepared);
                EXPECT_EQ (rig.log->preparedRate, jobRate);
                EXPECT_EQ (rig.log->preparedBlockSize, block);
                EXPECT_EQ (rig.log->preparedChannels, channels);
                // The job never passes a block larger than the size it prepared with.
                EXPECT_LE (rig.log->largestBlock, block);
                // The processor is fed latency more frames than the file holds, to flush it. For
                // example, latency 37 gives 3037 frames.
                EXPECT_EQ (rig.log->framesProcessed, numFrames + latency);

                // Levels are those of the aligned signals: the latency's
                // leading silence is not part of the output.
                EXPECT_EQ (rig.summary.latencySamples, latency);
                EXPECT_EQ (rig.summary.numFrames, numFrames);
                EXPECT_FLOAT_EQ (rig.summary.out.peak, rig.summary.in.peak * std::abs (gain));
                EXPECT_NEAR (rig.summary.out.rms(), rig.summary.in.rms() * std::abs (gain), 1e-6);
                ASSERT_TRUE (rig.summary.maxGainReductionDb.has_value());
                // -6 dB of gain shows as 6.0 dB of gain reduction.
                EXPECT_FLOAT_EQ (*rig.summary.maxGainReductionDb, 6.0f);
            }
    }
}

TEST (RenderJob, OutputFormatAndBitDepthFollowTheOutputName)
{
    const auto folder = TestFolders::makeTemporaryFolder ("render-formats");
    const auto input = AudioFiles::noise (2, 1000);
    const auto inputFile = folder.getChildFile ("in.wav");
    // The input is written at 16 bits, which case 0 below inherits.
    ASSERT_TRUE (AudioFiles::writeWav (inputFile, input, jobRate, 16));

    struct Case
    {
        const char* name;
        int bits, expectedBits;
    };

    // 0: as the input (16 bits), which AIFF has too.
    for (const auto& c : { Case { "a.aiff", 0, 16 }, Case { "b.aiff", 24, 24 }, Case { "c.wav", 32, 32 } })
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        auto options = optionsFor (inputFile, folder.getChildFile (c.name));
        options.bitDepth = c.bits;

        ASSERT_TRUE (rig.renderOk (options));

        const auto output = AudioFiles::read (options.output);
        EXPECT_EQ (output.bitDepth, c.expectedBits);
        ASSERT_EQ (output.buffer.getNumSamples(), 1000);
        // The tolerance allows for 16-bit quantisation of the input; at the rig's default settings
        // the output follows the input.
        EXPECT_NEAR (output.buffer.getSample (1, 500), AudioFiles::read (inputFile).buffer.getSample (1, 500), 1e-4);
    }

    Rig rig;
    auto options = optionsFor (inputFile, folder.getChildFile ("d.aiff"));
    options.bitDepth = 32;
    // AIFF at 32 bits is refused with an error rather than written in another depth.
    EXPECT_EQ (rig.render (options).getErrorMessage(), "AIFF file cannot hold 32-bit samples");

    options.output = folder.getChildFile ("e.mp3");
    EXPECT_TRUE (rig.render (options).getErrorMessage().startsWith ("cannot write \".mp3\" files"));
}

TEST (RenderJob, SetsParametersByNameAndTextInTheirUnits)
{
    const auto folder = TestFolders::makeTemporaryFolder ("render-set");
    const auto inputFile = folder.getChildFile ("in.wav");
    ASSERT_TRUE (AudioFiles::writeWav (inputFile, AudioFiles::noise (2, 100), jobRate));

    struct Case
    {
        const char* name;
        const char* value;
        const char* outcome; // what the summary lists, or the error
        bool ok;
    };

    // Names and words match regardless of case, and a number without a unit is taken in dB. So
    // "1.26" is listed as "1.3 dB", to one decimal.
    const Case cases[] = {
        { "gain", "+3.5 dB", "gain = 3.5 dB", true },
        { "gain", "-12", "gain = -12.0 dB", true },
        { "GAIN", "1.26", "gain = 1.3 dB", true }, // found regardless of case
        { "polarity", "inverted", "polarity = inverted", true },
        { "Polarity", "NORMAL", "polarity = normal", true },
        { "volume", "1", "unknown parameter \"volume\" (the parameters are \"gain\", \"polarity\")", false },
        { "gain", "loud", "\"loud\" is not a value of parameter \"gain\"", false },
        { "polarity", "sideways",
          "\"sideways\" is not a value of parameter \"polarity\" (its values are \"normal\", \"inverted\")", false },
        // normal/inverted is no off/on pair: switch words do not apply.
        { "polarity", "on", "\"on\" is not a value of parameter \"polarity\" (its values are \"normal\", \"inverted\")",
          false },
        { "gain", "", "\"\" is not a value of parameter \"gain\"", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + "=" + c.value);
        Rig rig;
        auto options = optionsFor (inputFile, folder.getChildFile ("out.wav"));
        options.settings = { { c.name, c.value } };

        const auto result = rig.render (options);

        if (c.ok)
        {
            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
            // The summary lists each applied setting in the processor's own text form.
            EXPECT_EQ (rig.summary.settings, juce::StringArray (c.outcome));
        }
        else
        {
            EXPECT_EQ (result.getErrorMessage(), c.outcome);
        }
    }
}

TEST (RenderJob, PresetThenSettingsThenOversamplingThroughTheHooks)
{
    const auto folder = TestFolders::makeTemporaryFolder ("render-hooks");
    const auto inputFile = folder.getChildFile ("in.wav");
    const auto input = AudioFiles::noise (2, 200);
    ASSERT_TRUE (AudioFiles::writeWav (inputFile, input, jobRate));

    Rig rig;
    juce::StringArray calls;
    // The preset sets +6 dB and inverted polarity, and it fails only for the name "missing".
    rig.hooks.applyPreset = [&] (juce::AudioProcessor& p, const juce::String& preset)
    {
        calls.add ("preset " + preset);
        auto& processor = dynamic_cast<GainLatencyProcessor&> (p);
        processor.gain->setValueNotifyingHost (processor.gain->convertTo0to1 (6.0f));
        processor.polarity->setValueNotifyingHost (1.0f);
        return preset == "missing" ? juce::Result::fail ("unknown preset \"missing\"") : juce::Result::ok();
    };
    // Logs the gain in effect when oversampling is set, and refuses ratio 3.
    rig.hooks.setOversampling = [&] (juce::AudioProcessor& p, int ratio)
    {
        calls.add ("oversampling " + juce::String (ratio) + " at gain " +
                   juce::String (dynamic_cast<GainLatencyProcessor&> (p).gain->get()));
        return ratio != 3;
    };

    auto options = optionsFor (inputFile, folder.getChildFile ("out.wav"));
    options.preset = "drums/punch";
    options.settings = { { "gain", "-6 dB" } };
    options.oversampling = 4;

    ASSERT_TRUE (rig.renderOk (options));
    // The preset comes first, then --set, since the gain is already -6 when oversampling is set,
    // then oversampling.
    EXPECT_EQ (calls, juce::StringArray ("preset drums/punch", "oversampling 4 at gain -6"));
    EXPECT_EQ (rig.summary.preset, "drums/punch");
    EXPECT_EQ (rig.summary.oversampling, 4);

    // The preset's polarity stays, its gain is overridden by --set.
    const auto output = AudioFiles::read (options.output);
    // The preset's inverted polarity stays and --set's -6 dB replaces its gain, which together
    // give expectedGain.
    EXPECT_EQ (output.buffer.getSample (0, 10), input.getSample (0, 10) * expectedGain());

    options.oversampling = 3;
    // When the hook refuses the ratio, the message lists the available ratios only if an
    // oversamplingRatios hook exists.
    EXPECT_EQ (rig.render (options).getErrorMessage(), "oversampling x3 is not available");
    rig.hooks.oversamplingRatios = [] (juce::AudioProcessor&) { return juce::Array<int> (1, 2, 4); };
    EXPECT_EQ (rig.render (options).getErrorMessage(), "oversampling x3 is not available (the ratios are 1, 2, 4)");

    options.preset = "missing";
    EXPECT_EQ (rig.render (options).getErrorMessage(), "unknown preset \"missing\"");

    // A processor without the hooks says so rather than ignoring the option.
    Rig plain;
    options.preset = {};
    // Oversampling is still 3 here, and the preset is empty.
    EXPECT_EQ (plain.render (options).getErrorMessage(), "this processor has no oversampling setting");
    // With oversampling 0 no oversampling hook is needed, so the missing preset hook gives the
    // error.
    options.oversampling = 0;
    options.preset = "x";
    EXPECT_EQ (plain.render (options).getErrorMessage(), "this processor has no presets");
}

TEST (RenderJob, DemoIsRenderedWithoutAnInput)
{
    const auto folder = TestFolders::makeTemporaryFolder ("render-demo");
    // A latency of 100 must not change the demo's output length.
    Rig rig (100);
    RenderOptions options;
    options.output = folder.getChildFile ("demo.wav");

    ASSERT_TRUE (rig.renderOk (options));

    const auto output = AudioFiles::read (options.output);
    EXPECT_EQ (output.sampleRate, DemoSignal::sampleRate);
    EXPECT_EQ (output.buffer.getNumChannels(), 2);
    EXPECT_EQ (output.buffer.getNumSamples(), (int) (DemoSignal::sampleRate * DemoSignal::seconds));
    // The demo is written at 24 bits, since there is no input to copy a depth from.
    EXPECT_EQ (output.bitDepth, 24);
    EXPECT_EQ (rig.summary.inputName, "demo signal");
    EXPECT_NEAR (rig.summary.in.peakDbfs(), -1.0, 1e-3);
    EXPECT_NEAR (rig.summary.out.peakDbfs(), -1.0, 1e-3); // gain 0 dB, at 24 bits
}

TEST (RenderJob, BrokenProcessorsFailTheRenderAndWriteNothing)
{
    const auto folder = TestFolders::makeTemporaryFolder ("render-broken");
    const auto inputFile = folder.getChildFile ("in.wav");
    ASSERT_TRUE (AudioFiles::writeWav (inputFile, AudioFiles::noise (2, 4410), jobRate));
    const auto options = optionsFor (inputFile, folder.getChildFile ("out.wav"));

    Rig nan (10);
    nan.nanFromFrame = 2215; // output frame 2205: 50 ms once the latency is taken off
    EXPECT_EQ (nan.render (options).getErrorMessage(),
               "the processor produced a non-finite sample (NaN or infinity) at 0.050 s");

    Rig drifting (10);
    int blocks = 0;
    // Raises the latency on the third call, in the middle of the render, which the job must
    // detect.
    drifting.hooks.readGainReduction = [&] (juce::AudioProcessor& p)
    {
        if (++blocks == 3)
            p.setLatencySamples (20);
        return 0.0f;
    };
    EXPECT_EQ (drifting.render (options).getErrorMessage(),
               "the processor changed its latency during the render (from 10 to 20 samples)");

    // Neither failed render left out.wav, or any other file, beside in.wav.
    EXPECT_FALSE (options.output.exists());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
