/*
 * Makes property-panel rows that each hold one ParameterSlider for a parameter.
 */
#include "editor/ParameterPropertyComp.h"

ParameterPropertyComp::ParameterPropertyComp (Parameter* parameter) :
    juce::PropertyComponent (parameter != nullptr ? parameter->getDisplayName() : juce::String(), rowHeight),
    slider (parameter, {}, true)
{
    addAndMakeVisible (slider);
}

juce::Array<juce::PropertyComponent*> ParameterPropertyComp::makeRows (const juce::Array<Parameter*>& parameters)
{
    juce::Array<juce::PropertyComponent*> rows;

    // Null entries are skipped, so there can be fewer rows than parameters.
    for (auto* parameter : parameters)
        if (parameter != nullptr)
            rows.add (new ParameterPropertyComp (parameter));

    return rows;
}
