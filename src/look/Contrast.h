#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/** Legibility of text on a ground: the contrast ratio of two opaque colours
    by their relative luminance (sRGB channels linearised), from 1 (same) to
    21 (black on white). Body text wants 4.5 at least, text of a control
    that is switched off 3. */
namespace Contrast
{
inline constexpr double forText = 4.5, forDisabledText = 3.0;

inline double luminance (juce::Colour c)
{
    const auto linear = [] (juce::uint8 v)
    {
        const auto s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

/** A translucent colour counts as laid over the ground it is drawn on. */
inline double ratio (juce::Colour text, juce::Colour ground)
{
    const auto a = luminance (ground.overlaidWith (text)), b = luminance (ground);
    return (juce::jmax (a, b) + 0.05) / (juce::jmin (a, b) + 0.05);
}
} // namespace Contrast
