/*
 * Keeps a decibel value and its linear gain in step: each applied value is stored in the base
 * first, then the atomic gain and the modulation base are refreshed from it, so readers of the
 * gain follow every change of level.
 */
#include "params/DBParameter.h"

#include "params/ValueText.h"

#include <cmath>

DBParameter::DBParameter (const juce::String& name, double minimumDb, double maximumDb, double defaultDb) :
    SimpleParameter (name, minimumDb, maximumDb, defaultDb)
{
    // The base constructor stored the default before this class existed, so
    // its applyValue could not derive the gain: do it now.
    updateLinearGain (getValue());

    setModulationModes (false, false);
    setIconName ("volume");
    setBarFromZero (true);
}

// For example -20 dB gives 0.1, 0 dB gives 1 and 6 dB about 2.
double DBParameter::decibelsToGain (double db) noexcept { return std::pow (10.0, db / 20.0); }

void DBParameter::updateLinearGain (double db) noexcept
{
    const auto gain = decibelsToGain (db);
    linearGain.store (gain, std::memory_order_relaxed);
    setModulationBase ((float) gain);
}

void DBParameter::applyValue (double v)
{
    SimpleParameter::applyValue (v);
    updateLinearGain (v);
}

juce::String DBParameter::valueToText (Parameter* parameter)
{
    // A null parameter means this parameter's own value is shown.
    const auto* source = parameter != nullptr ? parameter : this;
    return ValueText::format (source->getValue(), 2) + "db";
}

// Only the leading number is read, so "6db" and "6" both give 6.
double DBParameter::parseText (Parameter*, const juce::String& text) { return text.getDoubleValue(); }
