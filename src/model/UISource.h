#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An object that can make its own control. */
class UISource : public virtual juce::ChangeBroadcaster
{
public:
    ~UISource() override = default;

    virtual std::unique_ptr<juce::Component> createComponent() = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (UISource)
};
