#pragma once

#include "skins/BoundsDriver.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A component placed by a BoundsDriver: whenever the driver changes, its
    bounds become the driver's rectangle moved by getOffset() and scaled by
    getScale(), the top-left corner rounded down and the bottom-right corner
    rounded up, so neighbouring areas never leave a gap between them at any
    scale. Message thread. */
class BoundDrivenComponent : public juce::Component,
                             public juce::ChangeListener
{
public:
    explicit BoundDrivenComponent (BoundsDriver* driver);
    ~BoundDrivenComponent() override;

    /** Re-lays out from the driver. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    virtual double getScale() const { return 1.0; }
    virtual juce::Point<int> getOffset() const { return {}; }
    virtual BoundsDriver* getDriver() const { return driver.get(); }

    /** Takes the bounds the driver's rectangle gives now. */
    void updateBounds();

    /** (x, y, w, h) moved by offset and scaled by s: floor for the top-left,
        ceiling for the bottom-right corner. */
    static juce::Rectangle<int> scaleRectangle (juce::Rectangle<int> area, juce::Point<int> offset, double s);

private:
    juce::WeakReference<BoundsDriver> driver;

    JUCE_DECLARE_NON_COPYABLE (BoundDrivenComponent)
};
