#include "params/RatioParameter.h"

#include "params/ValueText.h"

RatioParameter::RatioParameter (const juce::String& name, double defaultRatioValue) :
    SimpleParameter (name, 0.0, 1.0, defaultRatioValue)
{
    // One wheel notch per tenth of the range: a hundred would be too fine
    // for a ratio.
    setWheelDivisions (juce::ModifierKeys(), 10.0);
}

juce::String RatioParameter::valueToText (Parameter* parameter)
{
    const auto* source = parameter != nullptr ? parameter : this;
    return ValueText::format (1.0 / (1.0 - source->getValue()), 2) + ":1";
}

double RatioParameter::parseText (Parameter*, const juce::String& text)
{
    const auto number = text.containsChar (':') ? text.upToFirstOccurrenceOf (":", false, false) : text;
    return 1.0 - 1.0 / number.getDoubleValue();
}
