#pragma once

#include <juce_core/juce_core.h>

class Parameter;

/** Turns typed text into a value; the caller sets the result through
    Parameter::setValue, so the range still clamps it. */
class ParameterTextReader
{
public:
    virtual double parseText (Parameter* parameter, const juce::String& text) = 0;
    virtual ~ParameterTextReader() = default;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ParameterTextReader)
};
