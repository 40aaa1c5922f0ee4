#pragma once

#include <juce_core/juce_core.h>

/** Number text of every value read-out.

    For magnitudes below 1e20 the magnitude times 10^decimals plus one half is
    truncated and printed with exactly that many decimals, with a minus sign
    whenever the number is negative: -0.004 -> "-0.00", 0.125 -> "0.13".
    (JUCE 7's String (double, decimals) rounds ties to even, which would change
    what users read.) Larger magnitudes, infinities and NaN use the general
    form with `decimals` significant digits ("inf"). No locale, no grouping. */
namespace ValueText
{
juce::String format (double value, int decimals);
}
