/*
 * Stores the rectangle that followers track; all three setBounds forms end in the Rectangle one,
 * which broadcasts on every call. parseRectangle builds a rectangle from text.
 */
#include "skins/BoundsDriver.h"

// Clears the weak references, so a follower destroyed later finds no driver and skips
// deregistering.
BoundsDriver::~BoundsDriver() { masterReference.clear(); }

void BoundsDriver::setBounds (int x, int y, int width, int height)
{
    setBounds (juce::Rectangle<int> (x, y, width, height));
}

void BoundsDriver::setBounds (const juce::Rectangle<int>& newBounds)
{
    bounds = newBounds;
    sendChangeMessage();
}

void BoundsDriver::setBounds (const BoundsDriver& other) { setBounds (other.getBounds()); }

juce::Rectangle<int> BoundsDriver::parseRectangle (const juce::String& text)
{
    // Runs of separators count as one, so "10,,20" is x 10, y 20.
    auto numbers = juce::StringArray::fromTokens (text, ",; \t\r\n", {});
    numbers.removeEmptyStrings (false);

    // Missing numbers read as 0: "10 20" gives (10, 20, 0, 0).
    auto number = [&numbers] (int index) { return index < numbers.size() ? numbers[index].getIntValue() : 0; };

    return { number (0), number (1), number (2), number (3) };
}
