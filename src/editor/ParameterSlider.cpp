/*
 * Implements a control that edits a main parameter and any parameters added to it together, by
 * drag, wheel, keys, clicks, menus, text entry or screen reader. Every edit follows the same
 * order: beginChange on each parameter, a history transaction named after the control, a host
 * gesture begun, values set under the process lock, recordChange into the history, then the host
 * gesture ended. The control listens to its main parameter to refresh text, icon and enabled
 * state. A timer of recentMilliseconds clears the "recently changed" look and closes an open wheel
 * gesture. Help, history, lock and host link are all found from the control's ancestors.
 */
#include "editor/ParameterSlider.h"

#include "editor/HelpRenderer.h"
#include "editor/ParameterAnalyzer.h"
#include "editor/ParameterPopup.h"
#include "look/CompPopup.h"
#include "look/PellinLook.h"
#include "look/SVGIcon.h"
#include "model/Finders.h"
#include "model/MenuIcon.h"
#include "model/ParameterGroup.h"
#include "model/ZELKHistory.h"
#include "params/HostEditLink.h"
#include "params/ModulationConnection.h"
#include "params/ModulationMenu.h"
#include "params/ParameterOptionMenu.h"
#include "params/SimpleParameter.h"
#include "product/MenuShower.h"

namespace
{
// Names an undo step: a control named Mix gives change "Mix".
juce::String quoted (const juce::String& name) { return "change \"" + name + "\""; }
} // namespace

//==============================================================================
/** Lets screen readers read and set the control: its name, the value text,
    typed values through the parameter's text reader, and increments of one
    wheel notch (each set is one undoable edit). */
class ParameterSlider::Accessibility : public juce::AccessibilityHandler
{
public:
    explicit Accessibility (ParameterSlider& s) :
        juce::AccessibilityHandler (s, juce::AccessibilityRole::slider, makeActions (s),
                                    { std::make_unique<Value> (s) }),
        slider (s)
    {
    }

    juce::String getTitle() const override { return slider.getNameText(); }

    juce::String getDescription() const override
    {
        auto* p = slider.getParameter();
        return p != nullptr ? p->getDescription() : juce::String();
    }

private:
    class Value : public juce::AccessibilityValueInterface
    {
    public:
        explicit Value (ParameterSlider& s) : slider (s) {}

        // A screen reader cannot set a parameter that is gone or display-only.
        bool isReadOnly() const override
        {
            auto* p = slider.getParameter();
            return p == nullptr || p->isDisplayOnly();
        }

        double getCurrentValue() const override
        {
            auto* p = slider.getParameter();
            return p != nullptr ? p->getNormalisedValue() : 0.0;
        }

        juce::String getCurrentValueAsString() const override
        {
            auto* p = slider.getParameter();
            return p != nullptr ? p->getValueText() : juce::String();
        }

        void setValue (double newValue) override
        {
            // Goes through setNormalisedAsOneEdit, which clamps to 0..1 and makes one undo step.
            slider.setNormalisedAsOneEdit (newValue, quoted (slider.getNameText()));
        }

        void setValueAsString (const juce::String& text) override
        {
            // Does nothing when the parameter has no text reader.
            slider.commitText (text, quoted (slider.getNameText()));
        }

        AccessibleValueRange getRange() const override
        {
            auto* p = slider.getParameter();
            // One wheel notch without modifiers is the step; 0.01 is used once the parameter is
            // gone.
            const auto step = p != nullptr ? ParameterSlider::getStepSize (*p, {}, true) : 0.01;
            return { { 0.0, 1.0 }, step };
        }

    private:
        ParameterSlider& slider;
    };

    static juce::AccessibilityActions makeActions (ParameterSlider& s)
    {
        juce::AccessibilityActions actions;
        actions.addAction (juce::AccessibilityActionType::showMenu, [&s] { s.showParameterMenu(); });
        actions.addAction (juce::AccessibilityActionType::press, [&s] { s.press(); });
        return actions;
    }

    ParameterSlider& slider;
};

//==============================================================================
ParameterSlider::ParameterSlider (Parameter* main, const juce::String& name, bool showValue) :
    displayName (name), alwaysShowValue (showValue)
{
    // Editing on double-click only: a single click never opens the text editor.
    setEditable (false, true, false);
    setRepaintsOnMouseActivity (true);
    setJustificationType (juce::Justification::centred);
    addAndMakeVisible (bevel);

    // The main parameter is also the first entry of `parameters`, so every loop over `parameters`
    // edits it too.
    mainParameter = main;
    parameters.add (main);

    // A display-only parameter takes no mouse clicks and never asks for keyboard focus, so it
    // cannot be edited from the control.
    if (main != nullptr && main->isDisplayOnly())
    {
        setInterceptsMouseClicks (false, false);
    }
    else
    {
        setInterceptsMouseClicks (true, true);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // Reached by Tab, not taken by a click: the mouse keeps the keys
        // where they were (the editor's undo, the host's transport).
        setWantsKeyboardFocus (true);
        setMouseClickGrabsKeyboardFocus (false);
    }

    // Subscribes to the main parameter and loads its text, icon and enabled state. It also starts
    // the recently-changed timer.
    changeListenerCallback (nullptr);
}

ParameterSlider::~ParameterSlider()
{
    // listenedTo is the one parameter actually subscribed, so only that one is unsubscribed, and
    // only if it still exists.
    if (auto* p = listenedTo.get())
        p->removeChangeListener (this);
}

void ParameterSlider::addParameter (Parameter* parameter)
{
    // A null parameter is not added, but the control still repaints.
    if (parameter != nullptr)
        parameters.add (parameter);

    repaint();
}

juce::Array<Parameter*> ParameterSlider::getParameters() const
{
    // Parameters deleted since they were added are left out, so the result can be shorter than the
    // list they were added to.
    juce::Array<Parameter*> alive;

    for (auto& p : parameters)
        if (auto* parameter = p.get())
            alive.add (parameter);

    return alive;
}

juce::String ParameterSlider::getNameText() const
{
    // An explicit name wins, then the parameter's text converter, then its display name; a gone
    // parameter gives an empty name.
    if (displayName.isNotEmpty())
        return displayName;

    auto* p = mainParameter.get();

    if (p == nullptr)
        return {};

    if (auto* converter = p->getTextConverter())
        return converter->nameToText (p);

    return p->getDisplayName();
}

bool ParameterSlider::shouldShowReadouts() const
{
    // Readouts need both the group's setting and no suppression on this control.
    return findParameterGroup (this).showsValueReadouts() && ! readoutsSuppressed;
}

// Simple parameters use their own step maps. Others default to 1/500 of the normalised range per
// dragged pixel, or 1/5000 with any modifier. For the wheel, a range of 1 is at most 2, so it
// becomes 100 divisions, giving a step of 0.01, or 0.001 fine. A range of 48 gives 1/48, and a
// range of 0 gives a step of 0.
double ParameterSlider::getStepSize (const Parameter& parameter, const juce::ModifierKeys& modifiers, bool forWheel)
{
    if (auto* simple = dynamic_cast<const SimpleParameter*> (&parameter))
        return simple->getStepSize (modifiers, forWheel);

    // Parameters without step maps follow the same defaults.
    const auto fine = modifiers.isAnyModifierKeyDown();

    if (! forWheel)
        return 1.0 / (fine ? 5000.0 : 500.0);

    auto divisions = parameter.getRange();

    if (divisions <= 2.0)
        divisions *= 100.0;

    if (fine)
        divisions *= 10.0;

    return divisions > 0.0 ? 1.0 / divisions : 0.0;
}

juce::String ParameterSlider::getShownText() const
{
    auto* main = mainParameter.get();

    // An icon takes the place of any text unless the control always shows its value.
    if (main == nullptr || (! alwaysShowValue && ! iconPath.isEmpty()))
        return {};

    // At rest the name shows; while hovered or just changed, the value shows. Parameters with
    // differing values always show the name.
    const auto showName = ! hovered && ! recentlyChanged && ! alwaysShowValue;
    return showName || ! allValuesEqual() ? getNameText() : main->getValueText();
}

bool ParameterSlider::isTwoOptionParameter() const
{
    auto* p = mainParameter.get();
    // A parameter with exactly two menu options is treated as a switch: a click flips it and it
    // draws no value bar.
    return p != nullptr && p->offersOptionMenu() && p->getOptions().size() == 2;
}

bool ParameterSlider::allValuesEqual() const
{
    auto* main = mainParameter.get();

    // Compares raw values against the main parameter; with no main parameter, or only deleted
    // ones, the values count as equal.
    for (auto& p : parameters)
        if (auto* parameter = p.get();
            parameter != nullptr && main != nullptr && parameter->getValue() != main->getValue())
            return false;

    return true;
}

HelpRenderer* ParameterSlider::findHelpRenderer() const { return findParentComponentOfClass<HelpRenderer>(); }

ZELKHistory* ParameterSlider::history() const { return findHistory (this); }

void ParameterSlider::beginChangeAll()
{
    for (int i = parameters.size(); --i >= 0;)
        if (auto* p = parameters.getReference (i).get())
            p->beginChange();
}

void ParameterSlider::tellHost (HostPhase phase)
{
    // Without a host link the host simply hears nothing; the edit itself still happens.
    auto* link = HostEditLink::findFor (this);

    if (link == nullptr)
        return;

    for (int i = parameters.size(); --i >= 0;)
    {
        if (auto* p = parameters.getReference (i).get())
        {
            if (phase == HostPhase::began)
                link->editGestureBegan (*p);
            else if (phase == HostPhase::changed)
                link->editGestureChanged (*p);
            else
                link->editGestureEnded (*p);
        }
    }
}

void ParameterSlider::recordChangeAll (bool firstToLast)
{
    auto* h = history();
    const auto n = parameters.size();

    // Every parameter records into the same history. firstToLast only picks the order in which
    // they are recorded.
    for (int k = 0; k < n; ++k)
        if (auto* p = parameters.getReference (firstToLast ? k : n - 1 - k).get())
            p->recordChange (h, {});
}

void ParameterSlider::setValueLocked (Parameter& parameter, double value)
{
    // The process lock is held only while the value is set, not while it is recorded.
    const ScopedProcessLock sl (findLockSource (this));
    parameter.setValue (value, nullptr, {}, true);
}

void ParameterSlider::setHighlights (bool on)
{
    // Highlights every modulation connection of the main parameter only, not of the other
    // parameters.
    if (auto* p = mainParameter.get())
        for (auto* connection : p->getModulations())
            if (connection != nullptr)
                connection->setHighlighted (on);

    repaint();
}

//==============================================================================
void ParameterSlider::sliderDragEnded (juce::Slider*)
{
    // Records only the main parameter.
    if (auto* p = mainParameter.get())
        p->recordChange (history(), {});
}

void ParameterSlider::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (auto* p = mainParameter.get())
    {
        // Subscribes only when the main parameter differs from the one already listened to, so
        // repeated calls never add the listener twice.
        if (listenedTo.get() != p)
        {
            if (auto* old = listenedTo.get())
                old->removeChangeListener (this);

            p->addChangeListener (this);
            listenedTo = p;
        }

        const auto icon = p->getIconName();

        // The icon path is reloaded only when the icon name changes. resized() then recomputes the
        // transform that fits it.
        if (icon != appliedIconName)
        {
            appliedIconName = icon;
            iconPath = icon.isNotEmpty() ? SVGIcon::getIconPath (icon) : juce::Path();
            resized();
        }

        // A parameter whose minimum equals its maximum cannot change, so the control is disabled.
        setEnabled (p->getMaximum() != p->getMinimum());
        setText (p->getValueText(), juce::dontSendNotification);
    }

    // Every change message, and every mouseEnter, restarts the recent period, keeping the value on
    // show.
    recentlyChanged = true;
    startTimer (recentMilliseconds);
    repaint();
}

void ParameterSlider::timerCallback()
{
    // A timer that fires with a wheel gesture open means no notch came within recentMilliseconds.
    // That ends the wheel edit for the host and lets the popup go.
    if (wheelGestureOpen)
    {
        CompPopup::hideInstanceAfter (1000);
        wheelGestureOpen = false;
        tellHost (HostPhase::ended);
    }

    recentlyChanged = false;
    repaint();
    stopTimer();
}

std::unique_ptr<juce::Component> ParameterSlider::createHelpComponent()
{
    return std::make_unique<ParameterAnalyzer> (mainParameter.get());
}

bool ParameterSlider::isExplainedBy (const juce::Component& shownHelp) const
{
    auto* analyzer = dynamic_cast<const ParameterAnalyzer*> (&shownHelp);
    // The shown help explains this control only if it is an analyzer of the same, still-existing
    // main parameter.
    return analyzer != nullptr && mainParameter.get() != nullptr && analyzer->getParameter() == mainParameter.get();
}

//==============================================================================
void ParameterSlider::resized()
{
    // Sizes are at least 1 so the font and icon fit never work with zero.
    const auto w = (float) juce::jmax (1, getWidth());
    const auto h = (float) juce::jmax (1, getHeight());

    // Text is 80% of the height, at most 12: a 10-pixel control gets 8, and a 20-pixel one gets
    // 12.
    setFont (juce::Font (juce::jmin (0.8f * h, 12.0f)));
    bevel.setBounds (getLocalBounds());

    // The icon is fitted into the middle 80% of the control, keeping its proportions.
    iconTransform = iconPath.isEmpty() ? juce::AffineTransform()
                                       : iconPath.getTransformToScaleToFit (0.1f * w, 0.1f * h, 0.8f * w, 0.8f * h,
                                                                            true, juce::Justification::centred);

    juce::Label::resized();
}

void ParameterSlider::paint (juce::Graphics& g)
{
    auto* main = mainParameter.get();

    // Nothing is drawn off screen or after the main parameter is gone.
    if (! isShowing() || main == nullptr)
        return;

    const auto area = getLocalBounds().toFloat();
    const auto w = area.getWidth();
    const auto h = area.getHeight();

    // 1. Background.
    g.setColour (Palette::baseColour);

    if (isOpaque())
        g.fillAll();
    else
        g.fillRoundedRectangle (area, PellinLook::cornerSize);

    // 2. Value bar, from the minimum (or from zero) to the value.
    const auto twoOptions = isTwoOptionParameter();

    if (! twoOptions)
    {
        // With drawsBarFromZero, a range of -1 to 1 puts the origin at o = 0.5. A normalised value
        // of 0.75 then fills from 0.5 to 0.75 of the width, and 0.25 fills from 0.25 to 0.5.
        const auto n = juce::jlimit (0.0, 1.0, main->getNormalisedValue());
        auto o = 0.0;

        if (main->drawsBarFromZero() && main->getRange() != 0.0)
            o = juce::jlimit (0.0, 1.0, (0.0 - main->getMinimum()) / main->getRange());

        // A value exactly at the origin draws no bar.
        if (n != o)
        {
            g.setColour (Palette::accentColour);
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom ((float) (w * juce::jmin (n, o)), 2.0f,
                                                                    (float) (w * juce::jmax (n, o)), h - 2.0f));
        }
    }

    // 3. The drawing colour.
    auto colour = Palette::white;

    // A switch's icon is drawn in the accent colour while its value is non-zero.
    if (twoOptions)
        colour = main->getValue() != 0.0 ? Palette::accentColour : Palette::white;

    // A control driving several parameters draws its icon half-transparent, whatever the switch
    // state.
    if (parameters.size() > 1)
        colour = Palette::white.withAlpha (0.5f);

    // 4. The icon, or the name or value text.
    if (! alwaysShowValue && ! iconPath.isEmpty())
    {
        g.setColour (colour.withMultipliedAlpha (0.8f));
        g.fillPath (iconPath, iconTransform);
    }
    else
    {
        // Text is always drawn in white; the colour chosen above applies only to the icon.
        drawBoxText (g, getShownText(), area, juce::Justification::centred, Palette::white);
    }

    // 5. Whatever a subclass adds.
    paintExtras (g);

    // 6. A highlighted modulation of this parameter.
    for (auto* connection : main->getModulations())
    {
        // One overlay is drawn however many connections are highlighted.
        if (connection != nullptr && connection->isHighlighted())
        {
            g.setColour (Palette::accentColour.withAlpha (0.3f));
            g.fillRoundedRectangle (area, PellinLook::cornerSize);
            break;
        }
    }

    // 7. The mouse over the control.
    if (hovered)
    {
        g.setColour (Palette::accentTranslucent);
        g.fillRoundedRectangle (area, PellinLook::cornerSize);
    }

    // 8. The keyboard's place.
    if (hasKeyboardFocus (false))
    {
        g.setColour (Palette::focusRing);
        g.drawRoundedRectangle (area.reduced (1.0f), PellinLook::cornerSize, 2.0f);
    }
}

//==============================================================================
void ParameterSlider::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    // Refreshes the text and starts the recent period, so hovering shows the value at once.
    changeListenerCallback (nullptr);

    if (auto* renderer = findHelpRenderer())
        renderer->requestHelp (this);

    setHighlights (true);
}

void ParameterSlider::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    if (auto* renderer = findHelpRenderer())
        renderer->requestHelp (nullptr);

    setHighlights (false);
}

void ParameterSlider::mouseDown (const juce::MouseEvent& e)
{
    if (mainParameter.get() == nullptr)
        return;

    // A press shows this control's help, whereas hovering only requests it.
    if (auto* renderer = findHelpRenderer())
        renderer->showHelp (this);

    for (int i = parameters.size(); --i >= 0;)
        if (auto* p = parameters.getReference (i).get())
            for (int k = p->getInteractionListeners().size(); --k >= 0;)
                p->getInteractionListeners().getUnchecked (k)->parameterMouseDown (p, e);

    // Opens the edit that mouseUp closes. The transaction is named after the control, so a drag is
    // one undo step.
    beginChangeAll();
    beginTransaction (getNameText(), this);
    tellHost (HostPhase::began);

    // Only a left press brings up the readout popup.
    if (shouldShowReadouts() && e.mods.isLeftButtonDown())
        showPopup (mainParameter.get(), this, false);
}

void ParameterSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Every position of the drag counts, its starting height too: a drag that
    // comes back to where it began puts the value back where it was, so the
    // gesture ends unchanged and records nothing.
    const auto dy = e.getDistanceFromDragStartY();

    for (int i = parameters.size(); --i >= 0;)
    {
        auto* p = parameters.getReference (i).get();

        // A visible choice is picked by clicking, never dragged through.
        if (p == nullptr || (isShowing() && ! p->getOptions().isEmpty()))
            continue;

        // Modifier keys make the step fine. Dragging up gives a negative dy, so the parameter is
        // moved by a positive amount.
        const auto step = getStepSize (*p, e.mods, false);
        // The lock is taken anew for each parameter and released before the host is told.
        const ScopedProcessLock sl (findLockSource (this));
        p->dragBy (-dy, step);
    }

    tellHost (HostPhase::changed);
}

void ParameterSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* main = mainParameter.get();

    // Only vertical wheel movement counts.
    if (main == nullptr || wheel.deltaX != 0.0f || wheel.deltaY == 0.0f)
        return;

    // A visible choice is not scrolled through, the same rule as for dragging.
    if (isShowing() && ! main->getOptions().isEmpty())
        return;

    beginChangeAll();

    // The first notch of a burst opens the transaction and the host gesture. Later notches before
    // the timer fires join them, and timerCallback closes them.
    if (! wheelGestureOpen)
    {
        beginTransaction (quoted (getNameText()), this);
        tellHost (HostPhase::began);
    }

    auto* h = history();
    // Only the direction of the wheel counts: each event moves one step, however far the wheel
    // turned.
    const auto direction = wheel.deltaY > 0.0f ? 1.0 : -1.0;

    for (int i = parameters.size(); --i >= 0;)
    {
        if (auto* p = parameters.getReference (i).get())
        {
            {
                const ScopedProcessLock sl (findLockSource (this));
                p->dragBy (direction, getStepSize (*p, e.mods, true));
            }

            // Each notch is recorded at once, outside the lock, into the transaction opened by the
            // burst's first notch.
            p->recordChange (h, {});
        }
    }

    tellHost (HostPhase::changed);
    wheelGestureOpen = true;
    // Restarting the timer on each notch keeps the wheel gesture open while notches keep coming.
    startTimer (recentMilliseconds);

    if (shouldShowReadouts())
        showPopup (main, this, false);
}

void ParameterSlider::mouseUp (const juce::MouseEvent& e)
{
    auto* main = mainParameter.get();

    if (main == nullptr)
        return;

    CompPopup::hideInstanceAfter (1000);

    const auto dy = e.getDistanceFromDragStartY();
    // A release at a different height counts as moved even within the framework's drag tolerance.
    const auto moved = e.mouseWasDraggedSinceMouseDown() || dy != 0;

    // Ctrl is the fine modifier of a drag as well as the command key here:
    // only a command-click that stayed put is the reset.
    if (e.mods.isCommandDown() && ! moved)
    {
        beginChangeAll();
        // Only the main parameter is reset, but every parameter records its change.
        setValueLocked (*main, main->getDefault());
        recordChangeAll (false);
    }
    else if (isTwoOptionParameter())
    {
        beginChangeAll();

        for (int i = parameters.size(); --i >= 0;)
        {
            auto* p = parameters.getReference (i).get();

            if (p == nullptr || p->getOptions().isEmpty())
                continue;

            // Flips each switch: any value but the first option goes to the first, and the first
            // goes to the last. With options 0 and 1, a value of 0 becomes 1.
            const auto first = p->getOptions().getFirst()->getOptionValue();
            const auto last = p->getOptions().getLast()->getOptionValue();
            setValueLocked (*p, p->getValue() != first ? first : last);
        }

        recordChangeAll (true);
    }
    else
    {
        // A press and release without a drag is a click; the framework's
        // few pixels of tolerance keep a shaky click a click.
        if (! e.mouseWasDraggedSinceMouseDown())
        {
            // A plain click opens the menu only for a parameter with options; ctrl-click or
            // right-click opens it for any parameter.
            if (e.mods.isCtrlDown() || e.mods.isRightButtonDown() || ! main->getOptions().isEmpty())
                showParameterMenu();
        }

        // Only a release at a different height records, matching mouseDrag's rule that a drag back
        // to its start records nothing.
        if (dy != 0)
            recordChangeAll (false);
    }

    // Every branch ends the host gesture that mouseDown began.
    tellHost (HostPhase::ended);

    for (int i = parameters.size(); --i >= 0;)
        if (auto* p = parameters.getReference (i).get())
            for (int k = p->getInteractionListeners().size(); --k >= 0;)
                p->getInteractionListeners().getUnchecked (k)->parameterMouseUp (p, e);
}

void ParameterSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* main = mainParameter.get();

    if (main == nullptr)
        return;

    // Wraps the whole double-click in beginChange and recordChange, so a value typed there is
    // recorded.
    beginChangeAll();

    // With readouts on, the popup opens in text entry. Otherwise a showing control edits inline,
    // unless shift is held or it has an option menu. Otherwise the help renderer edits the shown
    // value.
    if (shouldShowReadouts())
    {
        showPopup (main, this, true);
    }
    else if (isShowing())
    {
        if (! e.mods.isShiftDown() && ! main->offersOptionMenu())
            showEditor();
    }
    else if (auto* renderer = findHelpRenderer())
    {
        renderer->editShownValue();
    }

    recordChangeAll (true);
}

void ParameterSlider::textEditorReturnKeyPressed (juce::TextEditor& textEditor)
{
    // Only this label's own editor is handled.
    if (getCurrentTextEditor() != &textEditor)
        return;

    const auto text = textEditor.getText();
    auto* main = mainParameter.get();

    beginChangeAll();
    tellHost (HostPhase::began);

    // Without a main parameter or a text reader, the value stays as it was, but the change is
    // still begun and recorded.
    if (main != nullptr)
        if (auto* reader = main->getTextReader())
            setValueLocked (*main, reader->parseText (main, text));

    // The typed text is discarded so that the label does not set its text from it; the parsed
    // value has already been set and is shown by the refresh below.
    hideEditor (true);
    recordChangeAll (true);
    tellHost (HostPhase::ended);

    if (mainParameter.get() != nullptr)
        changeListenerCallback (nullptr);
}

//==============================================================================

void ParameterSlider::showParameterMenu()
{
    auto* main = mainParameter.get();

    if (main == nullptr)
        return;

    const Parameter::MenuIconProvider icons = [] (const juce::String& name) { return MenuIcon::create (name); };
    // The option menu is told whether the control drives several parameters, and modulation
    // entries are added after the options.
    auto menu = ParameterOptionMenu::build (*main, parameters.size() > 1, icons);
    ModulationMenu::addEntries (menu, *main, icons);

    // The menu answers asynchronously, so the slider may be gone by then; the safe pointer drops
    // the answer in that case.
    juce::Component::SafePointer<ParameterSlider> self (this);
    auto onChosen = [self] (int chosenId)
    {
        if (auto* slider = self.getComponent())
            slider->applyChosenMenuItem (chosenId);
    };

    MenuShower::show (std::move (menu), this, std::move (onChosen));
}

void ParameterSlider::applyChosenMenuItem (int itemId)
{
    auto* main = mainParameter.get();

    // Id 0 means the menu was dismissed without a choice.
    if (main == nullptr || itemId == 0)
        return;

    // Modulation entries are handled entirely by the modulation menu, without this control's
    // transaction or host gesture.
    if (ModulationMenu::handleChosenId (*main, itemId, this) != ModulationMenu::Outcome::notModulation)
        return;

    // The menu may answer long after the press began its transaction: start
    // it again (an empty transaction is only renamed) so the choice is one
    // step named after the control whatever happened in between.
    auto* h = beginTransaction (getNameText(), this);
    tellHost (HostPhase::began);
    ParameterOptionMenu::handleChosenId (main, itemId, h, {}, &findLockSource (this));
    tellHost (HostPhase::ended);
    changeListenerCallback (nullptr);
}

void ParameterSlider::press()
{
    auto* p = mainParameter.get();

    // A press does nothing on a parameter without options.
    if (p == nullptr || p->getOptions().isEmpty())
        return;

    // A press is a click: it toggles a switch and opens the menu of a choice.
    if (! isTwoOptionParameter())
    {
        showParameterMenu();
        return;
    }

    const auto first = p->getOptions().getFirst()->getOptionValue();
    const auto last = p->getOptions().getLast()->getOptionValue();
    const auto target = p->getValue() != first ? first : last;

    // The option value is turned back into a normalised position: with minimum 0 and range 10, a
    // target of 5 gives 0.5. A zero range changes nothing.
    if (p->getRange() != 0.0)
        setNormalisedAsOneEdit ((target - p->getMinimum()) / p->getRange(), quoted (getNameText()));
}

bool ParameterSlider::keyPressed (const juce::KeyPress& key)
{
    auto* main = mainParameter.get();

    if (main == nullptr || main->isDisplayOnly())
        return false;

    const auto code = key.getKeyCode();
    // Shift gives fine steps here, unlike a drag, where any modifier does.
    const auto fine = key.getModifiers().isShiftDown();
    // Keys with command, ctrl or alt belong to the editor and the host.
    if (key.getModifiers().isCommandDown() || key.getModifiers().isCtrlDown() || key.getModifiers().isAltDown())
        return false;

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        stepBy (1, fine);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        stepBy (-1, fine);
    else if (code == juce::KeyPress::pageUpKey)
        stepBy (10, fine);
    else if (code == juce::KeyPress::pageDownKey)
        stepBy (-10, fine);
    else if (code == juce::KeyPress::homeKey)
        setNormalisedAsOneEdit (0.0, quoted (getNameText()));
    else if (code == juce::KeyPress::endKey)
        setNormalisedAsOneEdit (1.0, quoted (getNameText()));
    else if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        setNormalisedAsOneEdit (main->getDefaultNormalisedValue(), quoted (getNameText()));
    else if (code == juce::KeyPress::returnKey)
        enterText();
    else
        return false;

    // Only the keys handled above are consumed; any other key passes on to the parent.
    return true;
}

void ParameterSlider::stepBy (int steps, bool fine, bool wrap)
{
    auto* main = mainParameter.get();

    if (main == nullptr || main->isDisplayOnly() || steps == 0 || main->getRange() == 0.0)
        return;

    const auto& options = main->getOptions();
    double target = 0.0;

    if (! options.isEmpty())
    {
        // The option nearest the value, then as many options on.
        int current = 0;

        // Picks the option nearest the current value; on a tie the earlier option is kept.
        for (int i = 1; i < options.size(); ++i)
            if (std::abs (options[i]->getOptionValue() - main->getValue()) <
                std::abs (options[current]->getOptionValue() - main->getValue()))
                current = i;

        auto next = current + steps;
        // Wrapping with 3 options: from index 2, one step on gives 0; from index 0, one step back
        // gives ((-1 % 3) + 3) % 3 = 2. Without wrapping, the index is clamped to the first or
        // last option.
        next = wrap ? ((next % options.size()) + options.size()) % options.size()
                    : juce::jlimit (0, options.size() - 1, next);

        // The option's own value, not one through the normalised range,
        // which could land a rounding step beside it.
        beginChangeAll();
        beginTransaction (quoted (getNameText()), this);
        tellHost (HostPhase::began);
        setValueLocked (*main, options[next]->getOptionValue());
        recordChangeAll (true);
        tellHost (HostPhase::ended);
        return;
    }
    else
    {
        const auto modifiers = fine ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        // With a range of 1 the step is 0.01, so ten steps from 0.5 give 0.6. A target past 0 or 1
        // is clamped by setNormalisedAsOneEdit.
        target = main->getNormalisedValue() + (double) steps * getStepSize (*main, modifiers, true);
    }

    setNormalisedAsOneEdit (target, quoted (getNameText()));
}

void ParameterSlider::enterText()
{
    auto* main = mainParameter.get();

    if (main == nullptr || main->isDisplayOnly())
        return;

    // A showing control without an option menu edits inline. Otherwise a parameter without options
    // gets the popup in text entry, and one with options gets the menu.
    if (isShowing() && ! main->offersOptionMenu())
        showEditor();
    else if (main->getOptions().isEmpty())
        showPopup (main, this, true);
    else
        showParameterMenu();
}

void ParameterSlider::setNormalisedAsOneEdit (double normalised, const juce::String& transactionName)
{
    auto* main = mainParameter.get();

    if (main == nullptr || main->isDisplayOnly())
        return;

    beginChangeAll();
    beginTransaction (transactionName, this);
    tellHost (HostPhase::began);

    for (int i = parameters.size(); --i >= 0;)
    {
        if (auto* p = parameters.getReference (i).get())
        {
            const ScopedProcessLock sl (findLockSource (this));
            // Every parameter gets the same normalised value, clamped to 0..1.
            p->setNormalisedValue (nullptr, true, juce::jlimit (0.0, 1.0, normalised));
        }
    }

    recordChangeAll (true);
    tellHost (HostPhase::ended);
}

void ParameterSlider::commitText (const juce::String& text, const juce::String& transactionName)
{
    auto* main = mainParameter.get();

    if (main == nullptr || main->isDisplayOnly())
        return;

    auto* reader = main->getTextReader();

    // Without a text reader no transaction is opened and nothing changes.
    if (reader == nullptr)
        return;

    beginChangeAll();
    beginTransaction (transactionName, this);
    tellHost (HostPhase::began);
    setValueLocked (*main, reader->parseText (main, text));
    recordChangeAll (true);
    tellHost (HostPhase::ended);
}

void ParameterSlider::showPopup (Parameter* parameter, juce::Component* control, bool editNow)
{
    if (parameter == nullptr || control == nullptr)
        return;

    auto& holder = CompPopup::getInstance();
    auto* popup = dynamic_cast<ParameterPopup*> (holder.getContent());

    // A popup already showing this parameter is reused and moved to the control. Any other content
    // is replaced by a new popup for this parameter.
    if (popup != nullptr && popup->getParameter() == parameter)
    {
        holder.show (nullptr, control);
    }
    else
    {
        auto made = std::make_unique<ParameterPopup> (parameter, control);
        popup = made.get();
        holder.show (std::move (made), control);
    }

    if (editNow)
    {
        popup->getSlider().showEditor();
        // While text is being entered the popup stays up; the editor's hide callback schedules its
        // hiding.
        holder.keepShowing();
    }
}

juce::TextEditor* ParameterSlider::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    // The label's default editor, centred to match the shown text.
    textEditor->setJustification (juce::Justification::centred);
    return textEditor;
}

std::unique_ptr<juce::AccessibilityHandler> ParameterSlider::createAccessibilityHandler()
{
    return std::make_unique<Accessibility> (*this);
}
