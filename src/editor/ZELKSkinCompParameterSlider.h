#pragma once

#include "editor/ParameterSlider.h"
#include "skins/Skin.h"

/** The control of a comp bound to a parameter: a ParameterSlider at alpha 0
    that paints nothing, so the skin's picture shows the value while every
    gesture of the editor's parameter controls works on the comp's area.
    Display-only comps (type 0) hide it and so take no mouse. Readouts
    appear exactly when the skin's "show parameter readouts" switch is on.
    On a choice comp a click steps to the next option (after the last, the
    first), a wheel notch to the neighbouring one, and a drag does nothing:
    the picture shows names, not a position to drag along. */
class ZELKSkinCompParameterSlider : public ParameterSlider
{
public:
    ZELKSkinCompParameterSlider (Parameter* parameter, Skin& skin, int compType);

    bool shouldShowReadouts() const override;

    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override {}

    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    juce::WeakReference<Skin> skin;
    const bool isChoice;

    JUCE_DECLARE_NON_COPYABLE (ZELKSkinCompParameterSlider)
};
