#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <optional>
#include <vector>

/** Peak and RMS of a signal over all its channels, accumulated block by
    block. */
struct SignalLevels
{
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 samples = 0;

    void add (const float* const* channels, int numChannels, int start, int numFrames) noexcept
    {
        for (int c = 0; c < numChannels; ++c)
            for (int n = start; n < start + numFrames; ++n)
            {
                const auto x = channels[c][n];
                peak = std::max (peak, std::abs (x));
                sumOfSquares += (double) x * x;
            }

        samples += (juce::int64) numChannels * numFrames;
    }

    double rms() const noexcept { return samples > 0 ? std::sqrt (sumOfSquares / (double) samples) : 0.0; }

    static double toDbfs (double gain) noexcept { return gain > 0.0 ? 20.0 * std::log10 (gain) : -INFINITY; }
    double peakDbfs() const noexcept { return toDbfs (peak); }
    double rmsDbfs() const noexcept { return toDbfs (rms()); }
};

/** What a finished render reports. */
struct RenderSummary
{
    /** A parameter as --set left it, in the parameter's own words. */
    struct Setting
    {
        juce::String name, value;
    };

    juce::String inputName;  // the file name, or "demo signal"
    juce::File input;        // none for the demo
    juce::String outputName; // the file name
    juce::File output, report;
    juce::String formatName; // "WAV file", "AIFF file"
    int bitDepth = 0;
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 numFrames = 0;
    int blockSize = 0;
    int latencySamples = 0;
    /** The preset and settings as the processor shows them after applying
        ("threshold = -20.0 dB"). */
    juce::String preset;
    juce::StringArray settings;
    std::vector<Setting> settingValues;
    int oversampling = 0;
    SignalLevels in, out;
    /** Empty when the processor has no gain-reduction meter. */
    std::optional<float> maxGainReductionDb;
    double renderSeconds = 0.0;
};
