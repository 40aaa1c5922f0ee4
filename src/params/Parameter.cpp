/*
 * Implements a parameter's value path and its text, option and XML forms. Every setter drops NaN
 * and unchanged input, then hands the value to storeValue. storeValue clamps the value, applies
 * it, runs the recalculator, notifies modulation, records undo, posts the change message (or sets
 * a deferred flag) and calls the listener slots, in that order. Two thread-local variables let a
 * scope stop clamping for one parameter or defer change messages on one thread. The current option
 * drives the icon, the menu ticks and the value text. The preset form finds its element by name
 * plus suffix and reads the value without clamping.
 */
#include "params/Parameter.h"

#include "model/XmlText.h"
#include "params/ParameterChangeHistoryItem.h"
#include "params/UndoableParameterChange.h"
#include "params/ValueText.h"

#include <cmath>

juce::String ParameterTextConverter::valueToText (Parameter* parameter)
{
    // This is the default text for every parameter: the value formatted with precision 2, or empty
    // for null.
    return parameter != nullptr ? ValueText::format (parameter->getValue(), 2) : juce::String();
}

juce::String ParameterTextConverter::nameToText (Parameter* parameter)
{
    return parameter != nullptr ? parameter->getDisplayName() : juce::String();
}

//==============================================================================
Parameter::Parameter (const juce::String& name)
{
    // Each parameter starts as its own converter, so getValueText uses the defaults above until
    // setTextConverter replaces it.
    textConverter = static_cast<ParameterTextConverter*> (this);
    setName (name);
}

Parameter::~Parameter()
{
    // Undo actions, sliders and analysers hold this weakly: they must see
    // null from here on, before the bases go.
    masterReference.clear();
    options.clear();
}

//==============================================================================
double Parameter::valueToNormalised (double v) const
{
    const auto lo = getMinimum();
    const auto hi = getMaximum();

    // A range with equal ends has no position to report; it answers its end.
    if (lo == hi)
        return hi;

    // The mapping is linear: on -24..24 the value 12 gives 36 / 48 = 0.75. Reversed ranges work
    // too: on 24..-24 the value 12 gives -12 / -48 = 0.25.
    return (v - lo) / (hi - lo);
}

double Parameter::getNormalisedValue() const { return valueToNormalised (getValue()); }

double Parameter::getDefaultNormalisedValue() const { return valueToNormalised (getDefault()); }

void Parameter::setValue (double v, juce::UndoManager* undoManager, const juce::String& desc, bool notifyModulation)
{
    // NaN and the exact stored value stop here, before any clamping, recalculation or
    // notification, so setting the same value again triggers nothing.
    if (std::isnan (v) || v == getValue())
        return;

    storeValue (v, undoManager, desc, notifyModulation);
}

void Parameter::setNormalisedValue (juce::UndoManager* undoManager, bool notifyModulation, double x)
{
    // The comparison is made in normalised terms, then x is mapped back to a real value: 0.25 on
    // 0..8 becomes 2.
    if (std::isnan (x) || x == getNormalisedValue())
        return;

    storeValue (normalisedToValue (x), undoManager, {}, notifyModulation);
}

void Parameter::dragBy (double delta, double step)
{
    // The position is measured from the gesture start, not from the current value, so each call
    // during a drag replaces the previous offset instead of adding to it. For example, start 0.5,
    // delta 10 and step 0.01 give 0.6. Drags record no undo.
    const auto x = gestureStartNormalised + delta * step;

    if (std::isnan (x) || x == getNormalisedValue())
        return;

    storeValue (normalisedToValue (x), nullptr, {}, true);
}

void Parameter::storeValue (double v, juce::UndoManager* undoManager, const juce::String& desc, bool notifyModulation)
{
    // The bounds are ordered with jmin and jmax, so a range whose minimum exceeds its maximum
    // still clamps between its ends.
    if (isClampingToRange())
        v = juce::jlimit (juce::jmin (getMinimum(), getMaximum()), juce::jmax (getMinimum(), getMaximum()), v);

    // NaN is checked again because dragBy and setNormalisedValue only screen the position, not the
    // real value derived from it.
    if (std::isnan (v))
        return;

    // With an undo manager, the gesture start is taken just before the change, so recordChange
    // below compares the old and new positions and records one step for this single set.
    if (undoManager != nullptr)
        gestureStartNormalised = getNormalisedValue();

    // applyValue is virtual, so kinds can derive their own state before the recalculator sees the
    // value.
    applyValue (v);

    // The recalculator is held weakly, and a deleted one is skipped. It runs before anyone hears
    // of the change, so listeners see processing state that matches the value.
    if (auto* r = recalculator.get())
        r->recalculate (this);

    if (notifyModulation)
        notifyModulations();

    if (undoManager != nullptr)
        recordChange (undoManager, desc);

    // While deferred, several changes collapse into one flag, and flushPendingChange later sends a
    // single message.
    if (areNotificationsDeferred())
        changePending.store (true, std::memory_order_release);
    else
        sendChangeMessage();

    // The slots are read with acquire ordering, to pair with the acq_rel exchanges in addListener
    // and removeListener. Empty slots hold null and are skipped.
    for (auto& slot : listeners)
        if (auto* l = slot.load (std::memory_order_acquire))
            l->parameterChanged (this);
}

void Parameter::addListener (Listener* l)
{
    if (l == nullptr)
        return;

    // Each listener claims the first empty slot atomically; two adders cannot take the same slot
    // because the exchange succeeds only on null. No check is made for a listener already present,
    // so adding it again takes a second slot.
    for (auto& slot : listeners)
    {
        Listener* empty = nullptr;

        if (slot.compare_exchange_strong (empty, l, std::memory_order_acq_rel))
            return;
    }

    // More listeners than any part of the system registers: a fault in the
    // caller, not something a user can cause.
    jassertfalse;
}

void Parameter::removeListener (Listener* l)
{
    // Every slot holding l is cleared, and other slots stay untouched. expected is reset on each
    // pass because a failed exchange overwrites it with the slot's contents.
    for (auto& slot : listeners)
    {
        auto* expected = l;
        slot.compare_exchange_strong (expected, nullptr, std::memory_order_acq_rel);
    }
}

void Parameter::applyValue (double v)
{
    // A relaxed store suffices because readers need only a whole double, not ordering with other
    // data. The float copy is where modulation starts from.
    value.store (v, std::memory_order_relaxed);
    setModulationBase ((float) v);
}

namespace
{
// Both are per thread: the nesting depth of deferral scopes, and the one parameter exempt from
// clamping.
thread_local int deferredNotificationDepth = 0;
thread_local const Parameter* unclampedParameter = nullptr;
} // namespace

// The constructor saves the previous exempt parameter, so nested scopes restore it on exit. Only
// the innermost scope's parameter is unclamped at any time.
Parameter::ScopedUnclamped::ScopedUnclamped (const Parameter& parameter) noexcept : previous (unclampedParameter)
{
    unclampedParameter = &parameter;
}

Parameter::ScopedUnclamped::~ScopedUnclamped() noexcept { unclampedParameter = previous; }

// Clamping also needs clampToRange, a const that is always true here.
bool Parameter::isClampingToRange() const noexcept { return clampToRange && unclampedParameter != this; }

// A counter rather than a flag, so nested scopes keep deferring until the outermost one ends.
Parameter::ScopedDeferredNotifications::ScopedDeferredNotifications() noexcept { ++deferredNotificationDepth; }
Parameter::ScopedDeferredNotifications::~ScopedDeferredNotifications() noexcept { --deferredNotificationDepth; }

bool Parameter::areNotificationsDeferred() noexcept { return deferredNotificationDepth > 0; }

void Parameter::flushPendingChange()
{
    // The exchange reads and clears the flag in one step. A change flagged at the same moment is
    // either sent now or left for the next flush, never lost.
    if (changePending.exchange (false, std::memory_order_acq_rel))
        sendChangeMessage();
}

void Parameter::beginChange() { gestureStartNormalised = getNormalisedValue(); }

void Parameter::recordChange (juce::UndoManager* undoManager, const juce::String& desc)
{
    if (undoManager == nullptr)
        return;

    // A gesture that ends where it began records nothing, such as a drag from 0.3 that returns to
    // 0.3.
    if (gestureStartNormalised == getNormalisedValue())
        return;

    // Only a description starts a new transaction; without one, the step joins the undo manager's
    // current transaction.
    if (desc.isNotEmpty())
        undoManager->beginNewTransaction ("change \"" + desc + "\"");

    // The item carries the new normalised position, and UndoManager::perform runs it at once,
    // while the value already equals that position.
    undoManager->perform (new ParameterChangeHistoryItem (this, getNormalisedValue()));
}

//==============================================================================
juce::String Parameter::getIconName() const
{
    // An option's own icon wins over the parameter's, so each state can show its own icon.
    if (auto* option = findCurrentOption())
        if (option->getIconName().isNotEmpty())
            return option->getIconName();

    return iconName;
}

void Parameter::setIconName (const juce::String& name)
{
    if (iconName == name)
        return;

    iconName = name;
    sendChangeMessage();
}

void Parameter::setDisplayOnly (bool flag)
{
    // Display setters post a change message so views refresh. Unlike setIconName, they post even
    // when nothing changed.
    displayOnly = flag;
    sendChangeMessage();
}

void Parameter::setDisplayName (const juce::String& text)
{
    displayName = text;
    sendChangeMessage();
}

juce::String Parameter::getDisplayName() const { return displayName.isNotEmpty() ? displayName : getName(); }

void Parameter::setTextConverter (ParameterTextConverter* converter)
{
    textConverter = converter;
    sendChangeMessage();
}

juce::String Parameter::valueToText (Parameter* parameter) { return ParameterTextConverter::valueToText (parameter); }

juce::String Parameter::nameToText (Parameter* parameter) { return ParameterTextConverter::nameToText (parameter); }

//==============================================================================
void Parameter::addOption (ParameterOption* option)
{
    // A null option is ignored; any other passes into the owned array.
    if (option != nullptr)
        options.add (option);
}

ParameterOption* Parameter::findCurrentOption() const
{
    const auto v = getValue();

    // An option matches by exact value or, when its tag is non-zero, by the selected tag. The
    // first match in list order wins, and a tag of 0 never matches.
    for (auto* option : options)
        if (option->getOptionValue() == v || (option->getTag() != 0 && option->getTag() == selectedTag))
            return option;

    return nullptr;
}

int Parameter::addOptionsToMenu (juce::PopupMenu& menu, int firstItemId, const MenuIconProvider& icons) const
{
    auto* current = findCurrentOption();

    for (int i = 0; i < options.size(); ++i)
    {
        auto* option = options.getUnchecked (i);
        juce::PopupMenu::Item item (option->getName());
        // Ids start at firstItemId + 1: with firstItemId 100 and three options, the items are
        // 101..103 and 104 is returned.
        item.itemID = firstItemId + 1 + i;
        item.isEnabled = true;
        item.isTicked = option == current;

        // An item gets a picture only when a provider is given and the option names an icon.
        if (icons != nullptr && option->getIconName().isNotEmpty())
            item.image = icons (option->getIconName());

        menu.addItem (std::move (item));
    }

    return firstItemId + 1 + options.size();
}

juce::String Parameter::getValueText()
{
    // The text comes from the converter, which is the parameter itself unless replaced, or from
    // 3-place formatting once the converter is gone.
    auto numericText = [this]
    {
        if (auto* converter = textConverter.get())
            return converter->valueToText (this);

        return ValueText::format (getValue(), 3);
    };

    const auto v = getValue();

    if (options.isEmpty())
        return numericText();

    // With exactly two options, the second is the fallback: any value not matching the first, such
    // as 0.5 on a switch, reads as the second option's name.
    if (options.size() == 2)
    {
        auto* first = options.getUnchecked (0);

        if (first->getOptionValue() == v || (first->getTag() != 0 && first->getTag() == selectedTag))
            return first->getName();

        return options.getUnchecked (1)->getName();
    }

    // Larger lists are searched last first, tag before value, so among duplicates the later option
    // names the value. When nothing matches, the numeric text is used.
    for (int i = options.size(); --i >= 0;)
    {
        auto* option = options.getUnchecked (i);

        if ((option->getTag() != 0 && option->getTag() == selectedTag) || option->getOptionValue() == v)
            return option->getName();
    }

    return numericText();
}

//==============================================================================
void Parameter::readXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager)
{
    XmlAble::readXml (parent, flags, undoManager);
}

void Parameter::writeXmlAttributes (juce::XmlElement& element, int flags)
{
    element.setAttribute ("name", getName());
    writeStoredValue (element);
    ModulationTarget::writeXmlAttributes (element, flags);
}

void Parameter::readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager)
{
    // A locked parameter ignores reads with non-zero flags. A read with flags 0 still loads it,
    // and the stored lock can then change.
    if (locked && flags != 0)
        return;

    // When the attribute is absent, the current lock state is kept.
    locked = XmlText::getBool (element, "locked", locked);

    // A missing "value" falls back to the current value, which setValue then ignores. Non-finite
    // stored values are skipped.
    if (const auto stored = readStoredValue (element, "value", getValue()); std::isfinite (stored))
        setValue (stored, undoManager, {}, true);

    setName (element.getStringAttribute ("name"));
    ModulationTarget::readXmlAttributes (element, flags, undoManager);
}

void Parameter::writeStoredValue (juce::XmlElement& element) const
{
    XmlText::setDouble (element, "value", getValue());
}

double Parameter::readStoredValue (const juce::XmlElement& element, juce::StringRef attribute, double fallback) const
{
    return XmlText::getDouble (element, attribute, fallback);
}

std::unique_ptr<juce::XmlElement> Parameter::createParameterXml (const juce::String& suffix, int flags)
{
    // The preset form has the same content as the generic form, but the name carries the suffix,
    // so one parameter can write several entries.
    auto element = std::make_unique<juce::XmlElement> ("parameter");
    element->setAttribute ("name", getName() + suffix);
    writeStoredValue (*element);
    ModulationTarget::writeXmlAttributes (*element, flags);
    return element;
}

void Parameter::writeParameterXml (juce::XmlElement& parent, int flags, const juce::String& suffix)
{
    // release() passes ownership of the new element to parent.
    parent.addChildElement (createParameterXml (suffix, flags).release());
}

const juce::XmlElement* Parameter::findParameterElement (const juce::XmlElement& parent,
                                                         const juce::String& suffix) const
{
    const auto fullName = getName() + suffix;

    // parent may itself be the element, matched here by name in any case.
    if (parent.hasTagName ("parameter") && parent.getStringAttribute ("name").equalsIgnoreCase (fullName))
        return &parent;

    // Inside a "parameters" list names are exact: a child whose name differs
    // only in case belongs to another parameter and must not be read.
    if (parent.hasTagName ("parameters"))
    {
        for (auto* child : parent.getChildIterator())
            if (child->getStringAttribute ("name") == fullName)
                return child;

        return nullptr;
    }

    // Elsewhere only "parameter" children are searched, and the first whose name matches in any
    // case wins.
    for (auto* child : parent.getChildWithTagNameIterator ("parameter"))
        if (child->getStringAttribute ("name").equalsIgnoreCase (fullName))
            return child;

    return nullptr;
}

void Parameter::readParameterXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager,
                                  const juce::String& suffix)
{
    // A locked parameter ignores presets whatever the flags, unlike readXmlAttributes.
    if (locked)
        return;

    auto* element = findParameterElement (parent, suffix);

    if (element == nullptr)
        return;

    // Values in presets are taken as stored, even outside the range.
    const ScopedUnclamped noClamp (*this);

    const auto fullName = getName() + suffix;
    // An attribute named after the full name comes first, with the default as fallback; otherwise
    // "value" is read, falling back to 0. For example, name "mix" with suffix "2" reads attribute
    // "mix2" when present.
    const auto stored = element->hasAttribute (fullName) ? readStoredValue (*element, fullName, getDefault())
                                                         : readStoredValue (*element, "value", 0.0);

    if (std::isfinite (stored))
    {
        // With an undo manager, the change goes through an UndoableParameterChange action; without
        // one, it is set directly with modulation notification.
        if (undoManager != nullptr)
            undoManager->perform (new UndoableParameterChange (this, stored));
        else
            setValue (stored, nullptr, {}, true);
    }

    // Modulations are read from the found element, not from parent.
    ModulationTarget::readXmlAttributes (*element, flags, undoManager);
}
