/*
 * Builds the option section of a control's menu and later applies the id the menu returns.
 * Applying checks the id against the current option list, marks the option's tag, then either lets
 * the option's listener take over or sets the value. Either way one history entry is recorded.
 */
#include "params/ParameterOptionMenu.h"
#include "model/LockOrder.h"

juce::PopupMenu ParameterOptionMenu::build (const Parameter& parameter, bool controlEditsSeveralParameters,
                                            const Parameter::MenuIconProvider& icons)
{
    juce::PopupMenu menu;

    if (controlEditsSeveralParameters)
        menu.addSectionHeader (parameter.getName() + ":");

    parameter.addOptionsToMenu (menu, 0, icons);
    return menu;
}

ParameterOptionMenu::Outcome ParameterOptionMenu::handleChosenId (Parameter* parameter, int itemId,
                                                                  juce::UndoManager* history,
                                                                  const juce::String& description,
                                                                  const juce::CriticalSection* processLock)
{
    // Id 0 (the menu was dismissed) and ids past the current option count end here, before any
    // gesture begins.
    if (parameter == nullptr || itemId < 1 || itemId > parameter->getOptions().size())
        return Outcome::notAnOption;

    auto* option = parameter->getOptions().getUnchecked (itemId - 1);

    parameter->beginChange();
    // The tag is remembered even when the listener goes on to handle the choice.
    parameter->setSelectedTag (option->getTag());

    auto outcome = Outcome::handledByListener;
    auto* listener = option->getListener();

    if (listener == nullptr || ! listener->optionChosen (parameter, option))
    {
        // The audio thread reads what the recalculator derives from the
        // value, so the change happens under the process lock.
        const auto value = option->getOptionValue();

        if (processLock != nullptr)
        {
            const ScopedProcessLock sl (*processLock);
            parameter->setValue (value, nullptr, {}, true);
        }
        else
        {
            parameter->setValue (value, nullptr, {}, true);
        }

        outcome = Outcome::valueSet;
    }

    // Reached by both outcomes that got past the id check.
    parameter->recordChange (history, description);
    return outcome;
}
