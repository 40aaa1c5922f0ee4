#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Parameter;

/** Where an editor gesture goes besides the edit history: to the processor
    that owns the editor, which may tell the host about it (so a host can
    record a knob's movement as automation). A control finds the link by
    walking up to its editor; without one (a control outside an editor) its
    gestures stay in the plug-in.

    The control reports, for each parameter it drives: the gesture began
    (mouse down, the first wheel notch, a typed value about to be applied),
    it changed the parameter (after the change, outside every lock, since
    the host may call back into the processor), and it ended. Message
    thread only. */
class HostEditLink
{
public:
    virtual ~HostEditLink() = default;

    virtual void editGestureBegan (Parameter& parameter) = 0;
    virtual void editGestureChanged (Parameter& parameter) = 0;
    virtual void editGestureEnded (Parameter& parameter) = 0;

    /** The nearest link at or above the component, or null. */
    static HostEditLink* findFor (juce::Component* component)
    {
        for (auto* c = component; c != nullptr; c = c->getParentComponent())
            if (auto* link = dynamic_cast<HostEditLink*> (c))
                return link;

        return nullptr;
    }
};
