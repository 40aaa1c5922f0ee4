#pragma once

#include "params/Parameter.h"

/** Commits text a user typed for a parameter: the parameter's text reader
    turns it into a value, which goes through setValue so that the range
    clamps it (a ratio typed as "0" becomes 1:1). Text that reads as NaN
    changes nothing. One edit: recorded in history under "change
    \"description\"", or joining the current transaction when the
    description is empty. Message thread. */
class ParameterTextEntry
{
public:
    /** True when the value changed. */
    static bool commit (Parameter* parameter, const juce::String& text, juce::UndoManager* history,
                        const juce::String& description, const juce::CriticalSection* processLock);
};
