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
/** Icons under the mouse. */
inline const juce::Colour hoverGrey = juce::Colour (0xff808080).withMultipliedBrightness (1.5f);
/** Toggled icons, highlights, selected menu items. */
inline const juce::Colour accentColour = juce::Colour (0xff6c96c4);
/** Veils under the mouse, selected list rows. */
inline const juce::Colour accentTranslucent = accentColour.withAlpha (0.2f);
/** Icons and text. */
inline const juce::Colour white = juce::Colour (0xffffffff);
inline const juce::Colour whiteDim = white.withMultipliedBrightness (0.75f);
} // namespace Palette
