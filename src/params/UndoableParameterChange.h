#pragma once

#include "params/Parameter.h"

/** Sets a parameter's real value as one undoable step. */
class UndoableParameterChange : public juce::UndoableAction
{
public:
    /** The earlier value is the parameter's current value. */
    UndoableParameterChange (Parameter* parameter, double newValue);

    bool perform() override;
    bool undo() override;

private:
    juce::WeakReference<Parameter> parameter;
    double oldValue, newValue;
};
