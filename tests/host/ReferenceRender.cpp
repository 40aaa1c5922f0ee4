// The expected output of the host tests: renders a WAV file through the
// processor made in this process by createPluginFilter, the way a host
// drives a real-time plug-in (prepare, then equal blocks), and writes a
// 32-bit float WAV. The host test program cannot link the core library
// itself (it compiles JUCE again with plug-in hosting enabled, and two
// copies of JUCE with different settings in one program would break the
// one-definition rule), so it runs this program as a child process.
//
//     torvik_reference_render INPUT.wav OUTPUT.wav BLOCK [--state DOCUMENT.xml]
//                             [INDEX=VALUE ...]
//
// --state restores the processor from a state document (as the host side
// restores its instance) before prepareToPlay; each INDEX=VALUE then sets
// host parameter INDEX to the normalised VALUE through the processor's
// parameter objects, as a wrapper does.
// The product's folders come from TORVIK_DATA_DIR and TORVIK_USER_DIR.

#include "support/AudioFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "torvik_reference_render: " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 4)
        return fail ("usage: INPUT.wav OUTPUT.wav BLOCK [--state DOCUMENT.xml] [INDEX=VALUE ...]");

    const juce::ScopedJuceInitialiser_GUI juce;

    const auto input = AudioFiles::read (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    const auto blockSize = juce::String (argv[3]).getIntValue();

    if (input.buffer.getNumSamples() == 0 || blockSize <= 0)
        return fail ("cannot read the input, or bad block size");

    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    int a = 4;

    if (a + 1 < argc && juce::String (argv[a]) == "--state")
    {
        const auto document = juce::parseXML (juce::File::getCurrentWorkingDirectory().getChildFile (argv[a + 1]));

        if (document == nullptr)
            return fail ("cannot read the state document");

        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*document, state);
        processor->setStateInformation (state.getData(), (int) state.getSize());
        a += 2;
    }

    const auto channels = input.buffer.getNumChannels();
    processor->setPlayConfigDetails (channels, channels, input.sampleRate, blockSize);
    processor->prepareToPlay (input.sampleRate, blockSize);

    const auto& parameters = processor->getParameters();

    for (; a < argc; ++a)
    {
        const juce::String setting (argv[a]);
        const auto index = setting.upToFirstOccurrenceOf ("=", false, false).getIntValue();

        if (! setting.containsChar ('=') || ! juce::isPositiveAndBelow (index, parameters.size()))
            return fail ("bad parameter setting " + setting);

        parameters[index]->setValue (setting.fromFirstOccurrenceOf ("=", false, false).getFloatValue());
    }

    auto audio = input.buffer;
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto frames = juce::jmin (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), channels, start, frames);
        processor->processBlock (block, midi);
    }

    processor->releaseResources();

    if (! AudioFiles::writeWav (output, audio, input.sampleRate))
        return fail ("cannot write " + output.getFullPathName());

    return 0;
}
