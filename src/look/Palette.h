#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's colours, fixed for the life of the process. A colour "x b"
    below is that colour with its HSB brightness multiplied by b, capped at 1.

    Inline variables defined in one header are initialised in the order they
    appear, so the derived colours always see their sources. */
namespace Palette
{
/** Editor background, bevel base, button background. */
inline const juce::Colour baseColour {(juce::uint8)0x52, (juce::uint8)0x51, (juce::uint8)0x50};
inline const juce::Colour baseBright = baseColour.withMultipliedBrightness (2.0f);
/** Toolbar background. */
inline const juce::Colour baseDark = baseColour.withMultipliedBrightness (0.5f);
inline const juce::Colour baseDarkTranslucent = baseDark.withAlpha (0.75f);
/** Pressed icons. */
inline const juce::Colour black {juce::Colours::black};
/** Icons under the mouse. */
inline const juce::Colour hoverGrey =
    juce::Colour ((juce::uint8)0x80, (juce::uint8)0x80, (juce::uint8)0x80).withMultipliedBrightness (1.5f);
/** Toggled icons, highlights, selected menu items and list rows. */
inline const juce::Colour accentColour {(juce::uint8)0x6C, (juce::uint8)0x96, (juce::uint8)0xC4};
inline const juce::Colour accentTranslucent = accentColour.withAlpha (0.2f);
/** Icons and text. */
inline const juce::Colour white {juce::Colours::white};
inline const juce::Colour whiteDim = white.withMultipliedBrightness (0.75f);
} // namespace Palette
