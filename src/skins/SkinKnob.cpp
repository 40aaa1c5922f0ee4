/*
 * Keeps an invisible slider and its comp in step both ways: comp changes set the slider silently,
 * while drags, clicks and resets write the comp's value.
 */
#include "skins/SkinKnob.h"

SkinKnob::SkinKnob (SkinComp& c) : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox), comp (&c)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 32, 32);
    // Continuous from 0 to 1, with no step.
    setRange (0.0, 1.0, 0.0);
    // Drags move by distance, never jump to where the mouse went down: the
    // picture under the control is a knob, not a track.
    setSliderSnapsToMousePosition (false);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    setOpaque (false);
    addListener (this);
    c.addChangeListener (this);
    changeListenerCallback (&c);
}

SkinKnob::~SkinKnob()
{
    if (auto* c = comp.get())
        c->removeChangeListener (this);

    removeListener (this);
}

void SkinKnob::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* c = comp.get();

    if (c == nullptr)
        return;

    setVisible (c->getType() == SkinComp::continuous || c->getType() == SkinComp::steppedSwitch);
    // Silently, so the update does not return to the comp through sliderValueChanged.
    setValue (c->getValue(), juce::dontSendNotification);
    // Never less than 1 pixel for the full range.
    setMouseDragSensitivity (juce::jmax (1, (int) (double) c->getSensitivity().getValue()));
}

void SkinKnob::sliderValueChanged (juce::Slider*)
{
    if (auto* c = comp.get())
        c->setValue (getValue());
}

double SkinKnob::nextStep (double value, int steps)
{
    if (steps <= 0)
        return 0.0;

    // A hair of tolerance: 2/3 x 3 must count as step 2 whatever the rounding.
    return (double) (((int) (value * steps + 1.0e-9) + 1) % (steps + 1)) / (double) steps;
}

void SkinKnob::mouseUp (const juce::MouseEvent& e)
{
    if (auto* c = comp.get())
    {
        if (e.mods.isCtrlDown())
            c->setValue (c->getDefaultValue());
        else if (c->getType() == SkinComp::steppedSwitch)
            c->setValue (nextStep (c->getValue(), c->getNumSteps()));

        // The slider takes the comp's value silently before the slider's own release handling.
        setValue (c->getValue(), juce::dontSendNotification);
    }

    juce::Slider::mouseUp (e);
}

void SkinKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto slower = wheel;
    slower.deltaX /= 5.0f;
    slower.deltaY /= 5.0f;
    juce::Slider::mouseWheelMove (e, slower);
}
