#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ParameterGroup;
class ZELKHistory;

/* How an editor component reaches the model behind it: each finder walks
   from the component's parent up the component tree and takes the first
   parent that implements the interface (LockSource, HistorySource,
   ParameterGroup). The component itself is not asked. Message thread. */

/** The lock of the nearest LockSource above the component, or one
    process-wide lock when there is none, so a caller always gets a lock. */
juce::CriticalSection& findLockSource (const juce::Component* component);

/** The process-wide lock findLockSource() falls back to. */
juce::CriticalSection& getFallbackLock();

/** The history of the nearest HistorySource above the component, or null. */
ZELKHistory* findHistory (const juce::Component* component);

/** The nearest ParameterGroup above the component, or the shared default. */
ParameterGroup& findParameterGroup (const juce::Component* component);

/** Starts a transaction with that name in the history found for the
    component; answers that history, or null when there is none. */
ZELKHistory* beginTransaction (const juce::String& name, const juce::Component* component);
