#include "TorvikProcessor.h"
#include "product/ProductFolders.h"
#include "support/AudioFiles.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h> // declares createPluginFilter

#include <cstdlib>

namespace
{
/** Runs the installed-to-be renderer with the test run's folders; answers
    its exit code and fills `output` with what it printed. */
int runRenderer (const juce::StringArray& arguments, juce::String& output)
{
    // The child finds the product's folders through the environment.
    setenv ("TORVIK_DATA_DIR", ProductFolders::getProductDataFolder().getFullPathName().toRawUTF8(), 1);
    setenv ("TORVIK_USER_DIR", ProductFolders::getUserSettingsFolder().getFullPathName().toRawUTF8(), 1);

    juce::StringArray command { TORVIK_RENDER_EXECUTABLE };
    command.addArray (arguments);

    juce::ChildProcess child;
    if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return -1;

    output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    return (int) child.getExitCode();
}

/** What the processor makes of the input in process, offline, with the
    latency removed: the reference the renderer must match. */
juce::AudioBuffer<float> renderInProcess (const juce::AudioBuffer<float>& input, double rate)
{
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    p->setNonRealtime (true);
    for (auto* parameter : p->getParameters())
    {
        const auto name = parameter->getName (100);
        if (name == "compressor-state")
            parameter->setValue (parameter->getValueForText ("enabled"));
        else if (name == "threshold")
            parameter->setValue (parameter->getValueForText ("-20"));
        else if (name == "ratio")
            parameter->setValue (parameter->getValueForText ("4:1"));
    }
    RenderHooks hooks;
    addTorvikProductHooks (hooks);
    EXPECT_TRUE (hooks.setOversampling (*p, 2));
    p->setPlayConfigDetails (2, 2, rate, 256);
    p->prepareToPlay (rate, 256);
    const int latency = p->getLatencySamples();
    EXPECT_EQ (latency, 48); // x2 linear phase: the renderer must compensate it

    const int frames = input.getNumSamples();
    juce::AudioBuffer<float> padded (2, frames + latency), out (2, frames);
    padded.clear();
    for (int c = 0; c < 2; ++c)
        padded.copyFrom (c, 0, input, c, 0, frames);

    juce::MidiBuffer midi;
    for (int start = 0; start < padded.getNumSamples(); start += 256)
    {
        const int n = juce::jmin (256, padded.getNumSamples() - start);
        juce::AudioBuffer<float> block (padded.getArrayOfWritePointers(), 2, start, n);
        p->processBlock (block, midi);
    }
    for (int c = 0; c < 2; ++c)
        out.copyFrom (c, 0, padded, c, latency, frames);
    return out;
}
} // namespace

TEST (TorvikRender, MatchesTheProcessorInProcess)
{
    const auto folder = TestFolders::makeTemporaryFolder ("render");
    const auto inputFile = folder.getChildFile ("in.wav"), outputFile = folder.getChildFile ("out.wav");
    const auto input = AudioFiles::noise (2, 9000, 3);
    ASSERT_TRUE (AudioFiles::writeWav (inputFile, input, 44100.0));

    juce::String printed;
    const auto code = runRenderer ({ inputFile.getFullPathName(), outputFile.getFullPathName(), "--bits", "32",
                                     "--block", "256", "--set", "compressor-state=enabled", "--set", "threshold=-20",
                                     "--set", "ratio=4:1", "--oversampling", "2", "--no-progress" },
                                   printed);
    ASSERT_EQ (code, 0) << printed;

    const auto rendered = AudioFiles::read (outputFile);
    const auto expected = renderInProcess (input, 44100.0);
    ASSERT_EQ (rendered.buffer.getNumSamples(), 9000);
    ASSERT_EQ (rendered.buffer.getNumChannels(), 2);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 9000; ++n)
            ASSERT_EQ (rendered.buffer.getSample (c, n), expected.getSample (c, n)) << c << " " << n;
}

TEST (TorvikRender, MissingInputIsAnErrorAndKeepsTheOutput)
{
    const auto folder = TestFolders::makeTemporaryFolder ("render-missing");
    const auto outputFile = folder.getChildFile ("out.wav");
    outputFile.replaceWithText ("keep me");

    juce::String printed;
    const auto code =
        runRenderer ({ folder.getChildFile ("absent.wav").getFullPathName(), outputFile.getFullPathName() }, printed);
    EXPECT_NE (code, 0);
    EXPECT_TRUE (printed.contains ("absent.wav")) << printed;
    EXPECT_EQ (outputFile.loadFileAsString(), "keep me");
}
