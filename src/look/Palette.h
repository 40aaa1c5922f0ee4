#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's colours, fixed for the life of the process. A derived colour
    "c × b" is c with its HSB brightness multiplied by b, capped at 1.

    Inline variables defined in one header are initialised in the order they
    appear, so the derived colours always see their sources. */
namespace Palette
{
/** Editor background, bevel base, button background. */
inline const juce::Colour baseColour = juce::Colour (0xff525150);
inline const juce::Colour baseBright = baseColour.withMultipliedBrightness (2.0f);
/** Toolbar background, the line under each list row. */
inline const juce::Colour baseDark = baseColour.withMultipliedBrightness (0.5f);
inline const juce::Colour baseDarkTranslucent = baseDark.withAlpha (0.75f);
/** Pressed icons. */
inline const juce::Colour black = juce::Colour (0xff000000);
/** Icons under the mouse, the text of a pressed button. */
inline const juce::Colour hoverGrey = juce::Colour (0xff808080).withMultipliedBrightness (1.6f);
/** Toggled icons, highlights, selected menu items; deep enough that white
    text on it stays legible (4.5:1, as all text of the editor). */
inline const juce::Colour accentColour = juce::Colour (0xff41699a);
/** Text in the accent's hue on the base colour: the name of a switch that
    is off. */
inline const juce::Colour accentText = juce::Colour (0xffaed0f5);
/** Text of a control that is switched off (3:1 on the dimmed base). */
inline const juce::Colour disabledText = juce::Colour (0xffa8a8a8);
/** Veils under the mouse, selected list rows. */
inline const juce::Colour accentTranslucent = accentColour.withAlpha (0.2f);
/** Icons and text. */
inline const juce::Colour white = juce::Colour (0xffffffff);
inline const juce::Colour whiteDim = white.withMultipliedBrightness (0.8f);
/** The ring round the control the keyboard works on. */
inline const juce::Colour focusRing = juce::Colour (0xffffc24a);
} // namespace Palette
