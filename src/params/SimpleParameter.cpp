/*
 * Computes mouse drag and wheel steps from per-modifier division maps, parses typed text against
 * the options, and stores the drag divisions beside the parameter's preset form. A division count
 * d means a step of 1/d in normalised units. An entry of 0 counts as absent, so the built-in
 * defaults apply.
 */
#include "params/SimpleParameter.h"

#include "model/XmlText.h"

namespace
{
// Shift, control, alt and command: any of them makes mouse steps ten times finer.
constexpr int fineModifiers = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier |
                              juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier;

// A missing key reads as 0, the same as a stored 0, and getStepSize treats both as no entry.
double nonZeroEntry (const std::map<int, double>& map, int key)
{
    auto it = map.find (key);
    return it != map.end() ? it->second : 0.0;
}
} // namespace

SimpleParameter::SimpleParameter (const juce::String& name, double lo, double hi, double def) :
    Parameter (name), minimum (lo), maximum (hi), defaultValue (def)
{
    // The range members are initialised before the body runs, so they are already set when
    // setValue is called.
    setTextReader (this);
    setValue (def, nullptr, {}, true);
}

juce::String SimpleParameter::getIconName() const
{
    if (getOwnIconName().isNotEmpty())
        return getOwnIconName();

    return Parameter::getIconName();
}

int SimpleParameter::modifierKey (const juce::ModifierKeys& modifiers) noexcept
{
    return modifiers.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers;
}

double SimpleParameter::getStepSize (const juce::ModifierKeys& modifiers, bool forWheel) const
{
    const int key = modifierKey (modifiers);
    const bool fine = (key & fineModifiers) != 0;

    if (! forWheel)
    {
        // Drag looks only for an entry under the exact modifier set; unlike the wheel, it has no
        // fallback to the unmodified entry.
        if (const auto entry = nonZeroEntry (dragDivisions, key); entry != 0.0)
            return 1.0 / entry;

        // A full-range drag takes 500 pixels, 5000 with a modifier held.
        return 1.0 / (fine ? 5000.0 : 500.0);
    }

    if (const auto entry = nonZeroEntry (wheelDivisions, key); entry != 0.0)
        return 1.0 / entry;

    // The unmodified entry is the wheel's base, made ten times finer by the fine modifiers. For
    // example, PercentageParameter's 10 gives 0.1 per notch, or 0.01 with shift held.
    double divisions = nonZeroEntry (wheelDivisions, 0);

    if (divisions == 0.0)
    {
        // One notch is one unit of the value, or a hundredth for small ranges.
        divisions = getRange();

        // For example, a range of 1 gives 100 divisions, a step of 0.01; a range of 24 gives 24
        // divisions, a step of 1/24.
        if (divisions <= 2.0)
            divisions *= 100.0;
    }

    if (fine)
        divisions *= 10.0;

    return 1.0 / divisions;
}

void SimpleParameter::setWheelDivisions (const juce::ModifierKeys& modifiers, double divisions)
{
    wheelDivisions[modifierKey (modifiers)] = divisions;
}

void SimpleParameter::setDragDivisions (const juce::ModifierKeys& modifiers, double divisions)
{
    dragDivisions[modifierKey (modifiers)] = divisions;
}

double SimpleParameter::parseText (Parameter* parameter, const juce::String& text)
{
    auto* owner = parameter != nullptr ? parameter : this;

    if (owner->getOptions().isEmpty())
        return text.getDoubleValue();

    auto result = owner->getValue();

    // The loop has no break, so a later option with the same name overrides an earlier one.
    for (auto* option : owner->getOptions())
        if (option->getName().equalsIgnoreCase (text))
            result = option->getOptionValue();

    return result;
}

void SimpleParameter::writeParameterXml (juce::XmlElement& parent, int flags, const juce::String& suffix)
{
    Parameter::writeParameterXml (parent, flags, suffix);

    // Only drag divisions are written; wheel divisions are not stored.
    for (const auto& [bits, divisions] : dragDivisions)
    {
        auto* step = parent.createNewChildElement ("stepsize");
        step->setAttribute ("flags", bits);
        XmlText::setDouble (*step, "value", divisions);
    }
}

void SimpleParameter::readParameterXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager,
                                        const juce::String& suffix)
{
    Parameter::readParameterXml (parent, flags, undoManager, suffix);

    for (auto* step : parent.getChildWithTagNameIterator ("stepsize"))
    {
        // A missing or non-finite value reads as 0, which getStepSize then ignores; entries under
        // other flags are kept.
        const auto divisions = XmlText::getFiniteDouble (*step, "value", 0.0);
        dragDivisions[step->getIntAttribute ("flags", 0)] = divisions;
    }
}
