#pragma once

#include "RenderSummary.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The picture drawn by --report: the input and the output waveform and the
    gain reduction over time, one above the other on a common time axis,
    with the summary's figures as labels.

    The render streams, so the report never holds the audio: it keeps the
    lowest and highest sample and the largest gain reduction per pixel
    column, filled block by block with frame positions on the output's
    (latency-compensated) time line. */
class RenderReport
{
public:
    static constexpr int width = 1200, height = 720;

    explicit RenderReport (juce::int64 numFrames);

    void addInput (const float* const* channels, int numChannels, juce::int64 firstFrame, int start, int numFrames);
    void addOutput (const float* const* channels, int numChannels, juce::int64 firstFrame, int start, int numFrames);
    void addGainReduction (juce::int64 firstFrame, int numFrames, float decibels);

    juce::Image draw (const RenderSummary& summary) const;

    /** Draws and writes the picture as PNG. */
    juce::Result write (const RenderSummary& summary, const juce::File& file) const;

private:
    struct Column
    {
        float low = 0.0f, high = 0.0f;
    };

    int columnOf (juce::int64 frame) const noexcept;
    void addWave (std::vector<Column>& wave, const float* const* channels, int numChannels, juce::int64 firstFrame,
                  int start, int numFrames);
    void drawWave (juce::Graphics& g, const std::vector<Column>& wave, juce::Rectangle<int> area,
                   juce::Colour colour) const;
    void drawReduction (juce::Graphics& g, juce::Rectangle<int> area, float maximumDb) const;
    void drawTimeAxis (juce::Graphics& g, juce::Rectangle<int> area, double sampleRate) const;

    const juce::int64 numFrames;
    std::vector<Column> input, output;
    /** Negative: no reading falls into that column (yet). */
    std::vector<float> reduction;
};
