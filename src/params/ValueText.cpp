#include "params/ValueText.h"

#include <cmath>
#include <cstdio>

namespace ValueText
{
juce::String format (double value, int decimals)
{
    decimals = juce::jlimit (0, 15, decimals);
    const double magnitude = std::abs (value);

    char text[400];

    if (! std::isfinite (value) || magnitude >= 1.0e20)
    {
        std::snprintf (text, sizeof (text), "%.*g", juce::jmax (1, decimals), value);
        return juce::String (text);
    }

    // Done on an integral double rather than an int64: 1e20 * 10^6 does not
    // fit a 64-bit integer, and %.0f prints an integral double exactly.
    const double scaled = std::floor (magnitude * std::pow (10.0, decimals) + 0.5);
    std::snprintf (text, sizeof (text), "%.0f", scaled);

    juce::String digits (text);

    if (digits.length() <= decimals)
        digits = juce::String::repeatedString ("0", decimals + 1 - digits.length()) + digits;

    juce::String result;

    if (value < 0.0)
        result << '-';

    if (decimals == 0)
        return result + digits;

    return result + digits.dropLastCharacters (decimals) + "." + digits.getLastCharacters (decimals);
}
} // namespace ValueText
