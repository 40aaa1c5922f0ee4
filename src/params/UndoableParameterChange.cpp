#include "params/UndoableParameterChange.h"

UndoableParameterChange::UndoableParameterChange (Parameter* p, double v) :
    parameter (p), oldValue (p != nullptr ? p->getValue() : 0.0), newValue (v)
{
}

bool UndoableParameterChange::perform()
{
    auto* p = parameter.get();

    if (p == nullptr)
        return false;

    p->setValue (newValue, nullptr, {}, true);
    return true;
}

bool UndoableParameterChange::undo()
{
    auto* p = parameter.get();

    if (p == nullptr)
        return false;

    p->setValue (oldValue, nullptr, {}, true);
    return true;
}
