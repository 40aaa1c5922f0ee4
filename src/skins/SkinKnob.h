#pragma once

#include "skins/SkinComp.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The control of a comp that no parameter feeds: an invisible vertical
    slider over the comp's picture. Dragging by the comp's sensitivity in
    pixels covers the full range; a release with the control key held sets
    the comp's default; a click on a stepped switch (type 2) steps to the
    next of its end - start + 1 positions, wrapping to 0; wheel moves are a
    fifth of the slider's own. Message thread. */
class SkinKnob : public juce::Slider,
                 public juce::Slider::Listener,
                 public juce::ChangeListener
{
public:
    explicit SkinKnob (SkinComp& comp);
    ~SkinKnob() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void sliderValueChanged (juce::Slider*) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics&) override {}

    /** The value after a click on a stepped switch at value with u steps. */
    static double nextStep (double value, int steps);

private:
    juce::WeakReference<SkinComp> comp;

    JUCE_DECLARE_NON_COPYABLE (SkinKnob)
};
