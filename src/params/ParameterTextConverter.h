#pragma once

#include <juce_core/juce_core.h>

class Parameter;

/** Turns a parameter's value and name into display text. Every parameter is
    its own converter; an owner may install another (held weakly). */
class ParameterTextConverter
{
public:
    /** Default: the value with two decimals. */
    virtual juce::String valueToText (Parameter* parameter);
    /** Default: the parameter's display name. */
    virtual juce::String nameToText (Parameter* parameter);
    virtual ~ParameterTextConverter() = default;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ParameterTextConverter)
};
