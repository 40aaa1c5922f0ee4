#pragma once

#include <juce_events/juce_events.h>

/** Re-broadcasts every change message of the objects it listens to through
    its own broadcaster, so a view can follow a whole group of objects with
    one subscription. */
class ChangeTransporter : public juce::ChangeListener,
                          public juce::ChangeBroadcaster
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { sendChangeMessage(); }
};
