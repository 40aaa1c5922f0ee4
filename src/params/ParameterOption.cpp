/*
 * An option is built either with a listener and tag but no icon, or with an icon, tag 0 and no
 * listener.
 */
#include "params/ParameterOption.h"

ParameterOption::ParameterOption (const juce::String& n, Listener* l, juce::int64 t, double v) :
    SimpleNamableObject (n), optionValue (v), tag (t), listener (l)
{
}

ParameterOption::ParameterOption (const juce::String& n, const juce::String& icon, double v) :
    SimpleNamableObject (n), iconName (icon), optionValue (v)
{
}
