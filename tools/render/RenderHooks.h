#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

/** What the renderer needs to know about the processor it drives beyond the
    framework's processor interface. Only createProcessor is required; a
    missing hook makes the matching option an error ("this processor has no
    presets"), never a silent no-op.

    createProcessor, applyPreset, setOversampling, valueOptions,
    oversamplingRatios and listPresets run on the set-up thread (the main
    thread, where the processor is also destroyed); readGainReduction runs on
    the rendering thread right after processBlock, so it may read the
    processor's state directly. */
struct RenderHooks
{
    /** A preset as the product's preset menu shows it. */
    struct PresetEntry
    {
        /** The menu's path, "factory/drums/bus glue". */
        juce::String menuPath;
        juce::File file;
    };

    /** A fresh processor for one render. Returning none fails the render. */
    std::function<std::unique_ptr<juce::AudioProcessor>()> createProcessor;

    /** Loads a preset before the render. The text is what the user gave:
        the absolute path when it names an existing file, otherwise the
        text as typed (a preset name to look up). A failed result's message
        is shown to the user as it stands. */
    std::function<juce::Result (juce::AudioProcessor&, const juce::String& presetNameOrFile)> applyPreset;

    /** Selects the oversampling ratio used for offline rendering; false when
        the ratio is not one the processor offers. */
    std::function<bool (juce::AudioProcessor&, int ratio)> setOversampling;

    /** The processor's current gain reduction in decibels (0 = none,
        positive = reduced), read after every block. */
    std::function<float (juce::AudioProcessor&)> readGainReduction;

    /** The texts of a parameter that has a fixed list of values ("bypassed",
        "enabled"), in order; empty for a continuous one. Without the hook
        the framework's own discrete parameters are still recognised. */
    std::function<juce::StringArray (juce::AudioProcessor&, int parameterIndex)> valueOptions;

    /** The offline oversampling ratios the processor offers, ascending. */
    std::function<juce::Array<int> (juce::AudioProcessor&)> oversamplingRatios;

    /** Every preset the processor can load, in its menu's order. */
    std::function<std::vector<PresetEntry> (juce::AudioProcessor&)> listPresets;
};
