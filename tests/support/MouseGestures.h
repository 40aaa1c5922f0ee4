#pragma once

// Synthetic mouse events for driving real components in tests: positions are
// in the component's own coordinates, the press position is remembered so
// that drags and releases carry their distance from it, as the framework's
// own events do.
#include <juce_gui_basics/juce_gui_basics.h>

class MouseGestures
{
public:
    explicit MouseGestures (juce::Component& c) : component (c) {}

    juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods, bool wasDragged, int clicks = 1) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                                 &component, now, downPosition, now, clicks, wasDragged);
    }

    static juce::ModifierKeys left (int extra = 0)
    {
        return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra);
    }

    void press (juce::Point<float> at, juce::ModifierKeys mods = left())
    {
        downPosition = at;
        buttons = mods;
        component.mouseDown (event (at, mods, false));
    }

    void dragTo (juce::Point<float> to)
    {
        dragged = dragged || to.getDistanceFrom (downPosition) > 0.0f;
        component.mouseDrag (event (to, buttons, dragged));
    }

    void release (juce::Point<float> at)
    {
        component.mouseUp (event (at, buttons, dragged));
        dragged = false;
    }

    /** Press and release without moving. */
    void click (juce::Point<float> at, juce::ModifierKeys mods = left())
    {
        press (at, mods);
        release (at);
    }

    /** Press, drag by (0, dy) and release there. */
    void dragBy (juce::Point<float> from, float dy, juce::ModifierKeys mods = left())
    {
        press (from, mods);
        dragTo (from.translated (0.0f, dy));
        release (from.translated (0.0f, dy));
    }

    void wheel (juce::Point<float> at, float deltaY, float deltaX = 0.0f, juce::ModifierKeys mods = {})
    {
        juce::MouseWheelDetails details;
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        downPosition = at;
        component.mouseWheelMove (event (at, mods, false), details);
    }

    void doubleClick (juce::Point<float> at, juce::ModifierKeys mods = left())
    {
        downPosition = at;
        component.mouseDoubleClick (event (at, mods, false, 2));
    }

private:
    juce::Component& component;
    juce::Point<float> downPosition;
    juce::ModifierKeys buttons;
    bool dragged = false;
};
