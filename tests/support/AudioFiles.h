#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Writing and reading small audio files in tests, through the same JUCE
    formats the renderer uses. */
namespace AudioFiles
{
/** Writes the buffer as a WAV file (32 bits: float samples). */
inline bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                      int bitDepth = 32)
{
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), bitDepth, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

struct Audio
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = 0.0;
    int bitDepth = 0;
};

/** The whole file, or an empty buffer when it cannot be read. */
inline Audio read (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    Audio audio;

    if (reader == nullptr)
        return audio;

    audio.buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio.buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    audio.sampleRate = reader->sampleRate;
    audio.bitDepth = (int) reader->bitsPerSample;
    return audio;
}

/** Reproducible noise in [-0.5, 0.5), different in every channel. */
inline juce::AudioBuffer<float> noise (int numChannels, int numFrames, int seed = 1)
{
    juce::AudioBuffer<float> buffer (numChannels, numFrames);
    juce::Random random (seed);

    for (int c = 0; c < numChannels; ++c)
        for (int n = 0; n < numFrames; ++n)
            buffer.setSample (c, n, random.nextFloat() - 0.5f);

    return buffer;
}
} // namespace AudioFiles
