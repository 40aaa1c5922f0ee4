#pragma once

#include "params/Parameter.h"

/** One finished editing gesture, in normalised values. It is performed
    through the undo manager when recorded, with the value already in place,
    so that first perform changes nothing. */
class ParameterChangeHistoryItem : public juce::UndoableAction
{
public:
    /** The earlier value is the parameter's gesture start. */
    ParameterChangeHistoryItem (Parameter* parameter, double newNormalised);

    bool perform() override;
    bool undo() override;

private:
    juce::WeakReference<Parameter> parameter;
    double oldNormalised, newNormalised;
    bool skipNextPerform = true;
};
