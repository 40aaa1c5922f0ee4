#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Parameter;

/** Hears when a mouse button goes down or up on a parameter's control. */
class ParameterInteractionListener
{
public:
    virtual ~ParameterInteractionListener() = default;

    virtual void parameterMouseDown (Parameter*, const juce::MouseEvent&) {}
    virtual void parameterMouseUp (Parameter*, const juce::MouseEvent&) {}
    virtual void parameterGestureHookA (Parameter*) {}
    virtual void parameterGestureHookB (Parameter*) {}
};
