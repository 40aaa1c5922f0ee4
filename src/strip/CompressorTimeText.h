#pragma once

#include <juce_core/juce_core.h>

/** The value text of the strip's attack and release: the percentage text
    followed by the time the compressor takes to settle at that setting,
    for example "30.00% (433.61ms)". */
namespace CompressorTimeText
{
/** `percentageText` followed by " (", the time in ms with 2 decimals, "ms)". */
juce::String withTime (const juce::String& percentageText, double timeMs);

juce::String attack (const juce::String& percentageText, double attack, double sampleRate);
juce::String release (const juce::String& percentageText, double release, double sampleRate);
} // namespace CompressorTimeText
