#pragma once

#include "params/SimpleParameter.h"

/** A fraction shown as a percentage: 0.5 reads "50.00%"; "25%" and "25"
    both type back as 0.25. Note the argument order: default first. */
class PercentageParameter : public SimpleParameter
{
public:
    PercentageParameter (const juce::String& name, double defaultFraction, double lowest, double highest);
    ~PercentageParameter() override = default;

    juce::String valueToText (Parameter* parameter) override;
    double parseText (Parameter* parameter, const juce::String& text) override;
};
