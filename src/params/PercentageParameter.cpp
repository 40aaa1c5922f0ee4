/*
 * A fraction parameter whose read-out and typed text are in percent.
 */
#include "params/PercentageParameter.h"

#include "params/ValueText.h"

PercentageParameter::PercentageParameter (const juce::String& name, double defaultFraction, double lowest,
                                          double highest) :
    SimpleParameter (name, lowest, highest, defaultFraction)
{
    // Ten percent per wheel notch without modifiers.
    setWheelDivisions (juce::ModifierKeys(), 10.0);
    setBarFromZero (true);
}

juce::String PercentageParameter::valueToText (Parameter* parameter)
{
    // When called for another parameter it formats that one; with null it formats itself.
    const auto* source = parameter != nullptr ? parameter : this;
    return ValueText::format (source->getValue() * 100.0, 2) + "%";
}

double PercentageParameter::parseText (Parameter*, const juce::String& text)
{
    // Every '%' is removed before reading the number, so "12.5%" gives 0.125 and text without a
    // number gives 0.
    return text.removeCharacters ("%").getDoubleValue() / 100.0;
}
