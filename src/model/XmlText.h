#pragma once

#include <juce_core/juce_core.h>

/** The number and switch texts of every attribute the system writes.

    Real numbers are written with 20 significant digits in C's %.20g form
    (0.1 -> "0.10000000000000000555"), not JUCE 7's shortest round-trip text:
    stored documents, presets and host projects depend on this exact text.
    Reading takes the leading number of a text; a switch is on when its first
    non-blank character is 1, t, T, y or Y. */
namespace XmlText
{
juce::String fromDouble (double value);

void setDouble (juce::XmlElement& element, const juce::Identifier& name, double value);

/** The leading number of the attribute's text, or fallback when it is missing. */
double getDouble (const juce::XmlElement& element, juce::StringRef name, double fallback);

/** Like getDouble(), but answers the fallback also for text that reads as
    NaN or an infinity: such values never enter the model from a file. */
double getFiniteDouble (const juce::XmlElement& element, juce::StringRef name, double fallback);

bool getBool (const juce::XmlElement& element, juce::StringRef name, bool fallback);

void setBool (juce::XmlElement& element, const juce::Identifier& name, bool value);

/** Parses a UUID's text; text that is not 32 hex digits (dashes and braces
    aside) gives the null UUID rather than JUCE's partly filled one. */
juce::Uuid parseUuid (const juce::String& text);
} // namespace XmlText
