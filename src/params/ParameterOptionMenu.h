#pragma once

#include "params/Parameter.h"

/** The option part of a parameter control's menu, split the way an
    asynchronous menu needs it: build() makes the menu without showing it,
    the control shows it (the modulation entries are added by their own
    part), and handleChosenId() applies the id the menu hands back later.

    Options are items 1..n in option order. The chosen id is resolved against
    the options as they are when it arrives, so an option list rebuilt while
    the menu was open cannot leave a dangling option behind. Message thread. */
class ParameterOptionMenu
{
public:
    /** What a chosen id did. */
    enum class Outcome
    {
        notAnOption,       ///< not an option id (or no parameter): nothing changed
        handledByListener, ///< the option's listener took the choice; the value was not set
        valueSet           ///< the parameter was set to the option's value
    };

    /** The menu for a control. A control that edits several parameters at
        once heads the options with the parameter's name and ":". */
    static juce::PopupMenu build (const Parameter& parameter, bool controlEditsSeveralParameters,
                                  const Parameter::MenuIconProvider& icons = {});

    /** Applies a chosen item id as one edit: remembers the option's tag as the
        selected tag; unless the option's listener handles the choice, sets the
        option's value while holding processLock (when given); then records the
        change in history under the transaction "change \"description\""
        (an empty description joins the current transaction). */
    static Outcome handleChosenId (Parameter* parameter, int itemId, juce::UndoManager* history,
                                   const juce::String& description, const juce::CriticalSection* processLock);
};
