/*
 * This builds the value texts of attack and release. Each is the percentage text followed by " (",
 * the settle time with two decimals and "ms)", where CompressorKernel derives the settle time from
 * the setting and the sample rate.
 */
#include "strip/CompressorTimeText.h"

#include "dsp/CompressorKernel.h"
#include "params/ValueText.h"

namespace CompressorTimeText
{
juce::String withTime (const juce::String& percentageText, double timeMs)
{
    return percentageText + " (" + ValueText::format (timeMs, 2) + "ms)";
}

juce::String attack (const juce::String& percentageText, double attack, double sampleRate)
{
    return withTime (percentageText, CompressorKernel::attackTimeMs (attack, sampleRate));
}

juce::String release (const juce::String& percentageText, double release, double sampleRate)
{
    return withTime (percentageText, CompressorKernel::releaseTimeMs (release, sampleRate));
}
} // namespace CompressorTimeText
