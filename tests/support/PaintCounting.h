#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A view that counts its own paints: repaint tests watch whether, and how
    often, the view drew. */
template <typename View>
struct PaintCounting : View
{
    using View::View;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        View::paint (g);
    }

    int paints = 0;
};
