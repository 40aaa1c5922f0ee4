#pragma once

#include "look/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/* The two drawing routines every editor surface is made of: the bevel that
   gives flat rectangles their raised or sunken edge, and the boxed text that
   fits a label into whatever box a control has. Message thread. */

/** A bevel over the rectangle: depth > 0 raises it (light outline at the top,
    a shadow along the bottom depth pixels and a highlight along the top
    ones), depth <= 0 sinks it (outline lit from below, a shade along the top
    |depth| pixels). A negative corner radius means 5. */
void drawBevel (juce::Graphics& g, float x, float y, float width, float height, float depth, float cornerRadius,
                juce::Colour base);

/** Text inside a box inset by 2 pixels: font height min(0.8 x the inner
    box's smaller side, 12); a box taller than wide turns the text a quarter
    turn onto one line, others fit it with the given justification (lines
    up to twice the inner height, squeezed to 70 % at most). */
void drawBoxText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                  juce::Justification justification = juce::Justification::centred,
                  juce::Colour colour = Palette::white);
