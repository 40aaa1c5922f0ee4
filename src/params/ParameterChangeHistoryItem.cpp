/*
 * Undo action for a finished gesture. It stores the gesture-start and final normalised values, and
 * skips its first perform because the value is already in place. It answers false once the
 * parameter is gone.
 */
#include "params/ParameterChangeHistoryItem.h"

ParameterChangeHistoryItem::ParameterChangeHistoryItem (Parameter* p, double newValue) :
    parameter (p), oldNormalised (p != nullptr ? p->getGestureStartNormalised() : 0.0), newNormalised (newValue)
{
}

bool ParameterChangeHistoryItem::perform()
{
    if (skipNextPerform)
    {
        skipNextPerform = false;
        return true;
    }

    auto* p = parameter.get();

    if (p == nullptr)
        return false;

    p->setNormalisedValue (nullptr, true, newNormalised);
    return true;
}

bool ParameterChangeHistoryItem::undo()
{
    auto* p = parameter.get();

    if (p == nullptr)
        return false;

    p->setNormalisedValue (nullptr, true, oldNormalised);
    return true;
}
