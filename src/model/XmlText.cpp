/*
 * Writes and reads attribute texts. Numbers are written in %.20g form with a forced decimal point
 * and read through JUCE's attribute getters with fallbacks. UUIDs must have 32 hex digits before
 * they are parsed.
 */
#include "model/XmlText.h"

#include <cmath>
#include <cstdio>

namespace XmlText
{
juce::String fromDouble (double value)
{
    char text[64];
    // 64 characters hold any %.20g output: at most 20 digits plus sign, point and exponent.
    std::snprintf (text, sizeof (text), "%.20g", value);

    // A host may have switched the C locale to a decimal comma; the stored
    // text is always written with a point.
    for (auto& c : text)
        if (c == ',')
            c = '.';

    return juce::String (text);
}

void setDouble (juce::XmlElement& element, const juce::Identifier& name, double value)
{
    element.setAttribute (name, fromDouble (value));
}

double getDouble (const juce::XmlElement& element, juce::StringRef name, double fallback)
{
    return element.getDoubleAttribute (name, fallback);
}

double getFiniteDouble (const juce::XmlElement& element, juce::StringRef name, double fallback)
{
    const auto value = getDouble (element, name, fallback);
    return std::isfinite (value) ? value : fallback;
}

bool getBool (const juce::XmlElement& element, juce::StringRef name, bool fallback)
{
    return element.getBoolAttribute (name, fallback);
}

void setBool (juce::XmlElement& element, const juce::Identifier& name, bool value)
{
    // Written as 1 or 0, which getBool reads back as on or off.
    element.setAttribute (name, value ? 1 : 0);
}
juce::Uuid parseUuid (const juce::String& text)
{
    const auto digits = text.trim().removeCharacters ("-{}");

    // Example: a 36-character dashed UUID strips to 32 digits and parses; one digit short gives
    // the null UUID.
    if (digits.length() != 32 || ! digits.containsOnly ("0123456789abcdefABCDEF"))
        return juce::Uuid::null();

    return juce::Uuid (digits);
}
} // namespace XmlText
