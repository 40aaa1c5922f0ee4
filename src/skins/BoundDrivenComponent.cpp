/*
 * Keeps a component's bounds in step with a BoundsDriver. It registers as the driver's change
 * listener when built and deregisters when destroyed, and each change message re-lays it out
 * through updateBounds. The driver is held weakly, so a driver destroyed first is skipped.
 */
#include "skins/BoundDrivenComponent.h"

#include <cmath>

BoundDrivenComponent::BoundDrivenComponent (BoundsDriver* d) : driver (d)
{
    if (d != nullptr)
        d->addChangeListener (this);
}

BoundDrivenComponent::~BoundDrivenComponent()
{
    if (auto* d = driver.get())
        d->removeChangeListener (this);
}

void BoundDrivenComponent::changeListenerCallback (juce::ChangeBroadcaster*) { updateBounds(); }

void BoundDrivenComponent::updateBounds()
{
    // getDriver is virtual, so a subclass may supply the driver; with none the bounds stay as they
    // are.
    if (auto* d = getDriver())
        setBounds (scaleRectangle (d->getBounds(), getOffset(), getScale()));
}

juce::Rectangle<int> BoundDrivenComponent::scaleRectangle (juce::Rectangle<int> area, juce::Point<int> offset, double s)
{
    const auto x = (double) (area.getX() + offset.x) * s;
    const auto y = (double) (area.getY() + offset.y) * s;
    const auto left = (int) std::floor (x);
    const auto top = (int) std::floor (y);
    // Example: area (10, 20, 15, 7), no offset, s 1.5: left 15, top 30, right ceil(37.5) = 38,
    // bottom ceil(40.5) = 41, giving (15, 30, 23, 11).
    const auto right = (int) std::ceil ((double) area.getWidth() * s + x);
    const auto bottom = (int) std::ceil ((double) area.getHeight() * s + y);
    return { left, top, right - left, bottom - top };
}
