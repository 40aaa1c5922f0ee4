#include "frame/HostParameter.h"

#include "frame/AudioProcessorLight.h"
#include "params/Parameter.h"

#include <cmath>

HostParameter::HostParameter (AudioProcessorLight& o, int index) :
    juce::AudioProcessorParameterWithID (idForIndex (index), {}), owner (o), hostIndex (index)
{
}

juce::String HostParameter::idForIndex (int hostIndex) { return "p" + juce::String (hostIndex).paddedLeft ('0', 2); }

float HostParameter::getValue() const { return owner.getHostParameterValue (hostIndex); }

float HostParameter::getDefaultValue() const
{
    if (auto* parameter = owner.getHostParameter (hostIndex))
        return (float) parameter->getDefaultNormalisedValue();

    return 0.0f;
}

void HostParameter::setValue (float newValue) { owner.setHostParameterValue (hostIndex, newValue); }

juce::String HostParameter::getName (int maximumStringLength) const
{
    return owner.getHostParameterName (hostIndex).substring (0, juce::jmax (0, maximumStringLength));
}

juce::String HostParameter::getText (float, int maximumStringLength) const
{
    return owner.getHostParameterText (hostIndex).substring (0, juce::jmax (0, maximumStringLength));
}

juce::String HostParameter::getCurrentValueAsText() const { return owner.getHostParameterText (hostIndex); }

float HostParameter::getValueForText (const juce::String& text) const
{
    auto* parameter = owner.getHostParameter (hostIndex);

    if (parameter == nullptr)
        return 0.0f;

    const auto current = (float) parameter->getNormalisedValue();
    auto* reader = parameter->getTextReader();
    const auto range = parameter->getMaximum() - parameter->getMinimum();

    if (reader == nullptr || ! (range > 0.0))
        return current;

    const auto value = reader->parseText (parameter, text);

    if (! std::isfinite (value))
        return current;

    return (float) juce::jlimit (0.0, 1.0, (value - parameter->getMinimum()) / range);
}
