#pragma once

#include <juce_events/juce_events.h>

/** Anything that has a name to show. */
class NamedObject : public virtual juce::ChangeBroadcaster
{
public:
    virtual juce::String getName() const = 0;
    ~NamedObject() override = default;
};
