#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A raised bevel (depth 10, base colour) painted over its whole area and over
    its children. It takes no mouse clicks itself, so laid over a control it
    only changes how the control looks; its children still take theirs. */
class BevelOverlayComp : public juce::Component
{
public:
    BevelOverlayComp();

    void paintOverChildren (juce::Graphics& g) override;
};
