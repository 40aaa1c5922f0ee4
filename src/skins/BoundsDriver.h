#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

/** An integer rectangle that components follow: every set stores the
    rectangle and broadcasts an asynchronous change, even when the value is
    the same, so followers can also be told to re-lay out by setting the
    rectangle they already have. Message thread. */
class BoundsDriver : public juce::ChangeBroadcaster
{
public:
    BoundsDriver() = default;
    BoundsDriver (int x, int y, int width, int height) : bounds (x, y, width, height) {}
    ~BoundsDriver() override;

    void setBounds (int x, int y, int width, int height);
    void setBounds (const juce::Rectangle<int>& newBounds);
    /** Takes over the other driver's rectangle. */
    void setBounds (const BoundsDriver& other);

    const juce::Rectangle<int>& getBounds() const noexcept { return bounds; }
    int getX() const noexcept { return bounds.getX(); }
    int getY() const noexcept { return bounds.getY(); }
    int getWidth() const noexcept { return bounds.getWidth(); }
    int getHeight() const noexcept { return bounds.getHeight(); }

    /** Reads rectangle text: x, y, width and height as integers separated by
        any run of commas, semicolons, spaces, tabs, carriage returns and line
        feeds ("0,0;800 600"). A missing or non-numeric number reads as 0. */
    static juce::Rectangle<int> parseRectangle (const juce::String& text);

private:
    juce::Rectangle<int> bounds;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BoundsDriver)
    JUCE_DECLARE_NON_COPYABLE (BoundsDriver)
};
