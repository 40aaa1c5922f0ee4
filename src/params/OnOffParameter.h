#pragma once

#include "params/SimpleParameter.h"

/** A switch: 0 is "off", 1 is "on". Text and typed text go through its two
    options, so any value other than exactly 0 reads "on", and typing "ON"
    or "off" (any case) switches it. */
class OnOffParameter : public SimpleParameter
{
public:
    OnOffParameter (const juce::String& name, bool on);
    ~OnOffParameter() override = default;

    bool isOn() const noexcept { return getValue() != 0.0; }
};
