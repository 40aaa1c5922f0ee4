#pragma once

#include <juce_events/juce_events.h>

class Parameter;

/** Something whose parameters views can enumerate: a parameter list, the
    chain, the product. */
class ParameterSource : public virtual juce::ChangeBroadcaster
{
public:
    ~ParameterSource() override = default;

    virtual int getNumParameters() const = 0;
    /** No range check: callers pass valid indices. */
    virtual Parameter* getParameter (int index) const = 0;
};
