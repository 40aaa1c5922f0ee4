#pragma once

#include "params/Parameter.h"

/** Sets a parameter's real value as one undoable step (a value read from a
    preset with an undo manager). Both directions store the recorded value
    exactly, without clamping, so a redo reproduces a preset value that lies
    outside the range just as the load did. The parameter is held weakly:
    once it is gone both directions answer false. */
class UndoableParameterChange : public juce::UndoableAction
{
public:
    /** The earlier value is the parameter's current value. */
    UndoableParameterChange (Parameter* parameter, double newValue);

    bool perform() override;
    bool undo() override;

private:
    bool apply (double v);

    juce::WeakReference<Parameter> parameter;
    double oldValue, newValue;
};
