/*
 * Undo action that sets a weakly held parameter's real value to the new or the old value,
 * suspending clamping for just that set.
 */
#include "params/UndoableParameterChange.h"

UndoableParameterChange::UndoableParameterChange (Parameter* p, double v) :
    parameter (p), oldValue (p != nullptr ? p->getValue() : 0.0), newValue (v)
{
}

bool UndoableParameterChange::perform() { return apply (newValue); }

bool UndoableParameterChange::undo() { return apply (oldValue); }

bool UndoableParameterChange::apply (double v)
{
    auto* p = parameter.get();

    if (p == nullptr)
        return false;

    const Parameter::ScopedUnclamped exact (*p);
    p->setValue (v, nullptr, {}, true);
    return true;
}
