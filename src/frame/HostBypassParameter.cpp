/*
 * Maps the host's 0..1 bypass value onto the frame's bypass switch, reads it back from the frame,
 * and formats it as On or Off.
 */
#include "frame/HostBypassParameter.h"

#include "frame/ZELKFrame.h"

HostBypassParameter::HostBypassParameter (ZELKFrame& f) :
    juce::AudioProcessorParameterWithID ("byps", "Bypass"), frame (f)
{
}

float HostBypassParameter::getValue() const { return frame.isBypassed() ? 1.0f : 0.0f; }

void HostBypassParameter::setValue (float newValue)
{
    const int on = newValue >= 0.5f ? 1 : 0;

    // exchange() records the new value and reports the old one at once, so a repeated write, such
    // as one before every block, returns before touching the frame.
    if (lastHostValue.exchange (on) == on)
        return;

    frame.setBypassed (on != 0, true);
}

juce::String HostBypassParameter::getName (int maximumStringLength) const
{
    return juce::String ("Bypass").substring (0, juce::jmax (0, maximumStringLength));
}

juce::String HostBypassParameter::getText (float normalisedValue, int maximumStringLength) const
{
    return juce::String (normalisedValue >= 0.5f ? "On" : "Off").substring (0, juce::jmax (0, maximumStringLength));
}

float HostBypassParameter::getValueForText (const juce::String& text) const
{
    const auto t = text.trim().toLowerCase();
    return (t == "on" || t == "1" || t == "yes" || t == "true") ? 1.0f : 0.0f;
}
