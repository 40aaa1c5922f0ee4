#pragma once

#include <juce_events/juce_events.h>

/** Counts the change messages a broadcaster delivers. Change messages are
    asynchronous; flush() delivers the pending one synchronously so a test can
    tell "one message" from "none" without running a message loop. */
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    int flush()
    {
        broadcaster.dispatchPendingMessages();
        return count;
    }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};
