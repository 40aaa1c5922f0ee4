#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** What the renderer needs to know about the processor it drives beyond the
    framework's processor interface. Only createProcessor is required; a
    missing hook makes the matching option an error ("this processor has no
    presets"), never a silent no-op.

    Every hook runs on the rendering thread, which is also the thread that
    calls processBlock, so a hook may read the processor's state directly. */
struct RenderHooks
{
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
};
