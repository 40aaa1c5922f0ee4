#pragma once

#include "editor/ParameterSlider.h"
#include "model/HistorySource.h"
#include "model/LockSource.h"
#include "params/HostEditLink.h"

/** The value readout shown in the floating popup while the user works with a
    control: the parameter's display name over a control that always shows
    the value. As wide as the longer of title (wrapped at 250 pixels) and
    value text in the default font plus 10 pixels, two rows (36 pixels) high.
    Dragging the title moves the popup.

    Edits made in it go to the lock and history found above the control that
    opened it, so they are undone with that editor's history, and reach the
    host as that editor's own gestures do. Message thread. */
class ParameterPopup : public juce::Component,
                       public LockSource,
                       public HistorySource,
                       public HostEditLink
{
public:
    ParameterPopup (Parameter* parameter, juce::Component* target);
    ~ParameterPopup() override;

    Parameter* getParameter() const { return parameter.get(); }
    ParameterSlider& getSlider() noexcept { return slider; }
    juce::Label& getTitle() noexcept { return title; }

    /** The popup's size for a parameter: from its display name and value text. */
    static juce::Rectangle<int> getSizeFor (Parameter& parameter);

    juce::CriticalSection& getLock() override;
    ZELKHistory* getHistory() override;
    void editGestureBegan (Parameter& p) override;
    void editGestureChanged (Parameter& p) override;
    void editGestureEnded (Parameter& p) override;

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    juce::WeakReference<Parameter> parameter;
    juce::Component::SafePointer<juce::Component> target;
    juce::Label title;
    ParameterSlider slider;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE (ParameterPopup)
};
