#include "editor/ParameterPopup.h"

#include "look/CompPopup.h"
#include "look/EditorLayout.h"
#include "model/Finders.h"

ParameterPopup::ParameterPopup (Parameter* p, juce::Component* targetComponent) :
    parameter (p), target (targetComponent), slider (p, {}, true)
{
    title.setText (p != nullptr ? p->getDisplayName() : juce::String(), juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);
    title.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (title);
    addAndMakeVisible (slider);

    // Typing keeps the popup up; once the value is entered it goes like
    // after any other edit.
    slider.onEditorHide = [] { CompPopup::hideInstanceAfter (1000); };

    if (p != nullptr)
        setSize (getSizeFor (*p).getWidth(), getSizeFor (*p).getHeight());
}

ParameterPopup::~ParameterPopup() = default;

juce::Rectangle<int> ParameterPopup::getSizeFor (Parameter& p)
{
    const juce::Font font;

    juce::AttributedString name;
    name.append (p.getDisplayName(), font);
    juce::TextLayout layout;
    layout.createLayout (name, 250.0f);

    const auto titleWidth = layout.getWidth();
    const auto valueWidth = font.getStringWidthFloat (p.getValueText());

    return { (int) (juce::jmax (titleWidth, valueWidth) + 10.0f), 2 * EditorLayout::rowHeight };
}

juce::CriticalSection& ParameterPopup::getLock() { return findLockSource (target.getComponent()); }

ZELKHistory* ParameterPopup::getHistory() { return findHistory (target.getComponent()); }

// The popup is a window of its own: the editor's link is found from the
// control that opened it.
void ParameterPopup::editGestureBegan (Parameter& p)
{
    if (auto* link = HostEditLink::findFor (target.getComponent()))
        link->editGestureBegan (p);
}

void ParameterPopup::editGestureChanged (Parameter& p)
{
    if (auto* link = HostEditLink::findFor (target.getComponent()))
        link->editGestureChanged (p);
}

void ParameterPopup::editGestureEnded (Parameter& p)
{
    if (auto* link = HostEditLink::findFor (target.getComponent()))
        link->editGestureEnded (p);
}

void ParameterPopup::resized()
{
    title.setBounds (0, 0, getWidth(), EditorLayout::rowHeight);
    slider.setBounds (0, EditorLayout::rowHeight, getWidth(), EditorLayout::rowHeight);
}

// The title lets the mouse through to the popup, so pressing it lands here.
void ParameterPopup::mouseDown (const juce::MouseEvent& e)
{
    if (auto* holder = getTopLevelComponent())
        dragger.startDraggingComponent (holder, e.getEventRelativeTo (holder));
}

void ParameterPopup::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* holder = getTopLevelComponent())
        dragger.dragComponent (holder, e.getEventRelativeTo (holder), nullptr);
}
