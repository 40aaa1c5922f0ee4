/*
 * Parses typed text through the parameter's text reader and sets the value inside one recorded
 * gesture, holding the process lock when one is given.
 */
#include "params/ParameterTextEntry.h"
#include "model/LockOrder.h"

bool ParameterTextEntry::commit (Parameter* parameter, const juce::String& text, juce::UndoManager* history,
                                 const juce::String& description, const juce::CriticalSection* processLock)
{
    if (parameter == nullptr)
        return false;

    auto* reader = parameter->getTextReader();

    if (reader == nullptr)
        return false;

    parameter->beginChange();

    // The value before is compared with the value after the clamped set, so text that clamps back
    // to the current value reports no change.
    const auto before = parameter->getValue();
    const auto value = reader->parseText (parameter, text);

    if (processLock != nullptr)
    {
        const ScopedProcessLock sl (*processLock);
        parameter->setValue (value, nullptr, {}, true);
    }
    else
    {
        parameter->setValue (value, nullptr, {}, true);
    }

    parameter->recordChange (history, description);
    return parameter->getValue() != before;
}
