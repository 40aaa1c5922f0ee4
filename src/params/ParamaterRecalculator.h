#pragma once

#include <juce_core/juce_core.h>

class Parameter;

/** Rebuilds its owner's processing state (coefficients) from a changed
    parameter. Called synchronously on the thread that changed the value,
    before anyone else hears of the change. */
class ParamaterRecalculator
{
public:
    virtual void recalculate (Parameter* parameter) = 0;
    virtual ~ParamaterRecalculator() = default;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ParamaterRecalculator)
};
