/*
 * Icon button built on the framework's ShapeButton. The shape's normal colour follows the toggle
 * state, and the hover and pressed colours stay fixed. buttonStateChanged and setToggle both go
 * through updateColours, so the icon recolours on every mouse or toggle change. paintButton puts a
 * rounded base-coloured ground under the shape. paintOverChildren then lays the bevel on top, so
 * the bevel is drawn last and covers the icon's edges.
 */
#include "look/IconButton.h"

#include "look/PellinLook.h"
#include "look/SVGIcon.h"

// The three colours are the shape's normal, mouse-over and pressed colours.
IconButton::IconButton (const juce::String& icon, const juce::String& tooltip) :
    juce::ShapeButton (tooltip.isNotEmpty() ? tooltip : icon, Palette::white, Palette::hoverGrey, Palette::black)
{
    if (tooltip.isNotEmpty())
        setTooltip (tooltip);

    setIcon (icon);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void IconButton::setIcon (const juce::String& name)
{
    iconName = name;
    // The shape is not resized to fit the button, keeps its proportions and is drawn with a drop
    // shadow.
    setShape (SVGIcon::getIconPath (name), false, true, true);
    repaint();
}

void IconButton::setToggle (bool state)
{
    // No listener hears of this change, so the normal colour is refreshed here to show the accent
    // at once.
    setToggleState (state, juce::dontSendNotification);
    updateColours();
}

void IconButton::setActive (bool state)
{
    setEnabled (state);
    setMouseCursor (state ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    setAlpha (state ? 1.0f : 0.3f);
}

void IconButton::buttonStateChanged()
{
    // The base class handles the state change first; the colours are then set again from the
    // current toggle state.
    juce::ShapeButton::buttonStateChanged();
    updateColours();
}

void IconButton::updateColours()
{
    setColours (getToggleState() ? Palette::accentColour : Palette::white, Palette::hoverGrey, Palette::black);
}

void IconButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    g.setColour (Palette::baseColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), PellinLook::cornerSize);
    juce::ShapeButton::paintButton (g, isMouseOver, isButtonDown);
}

void IconButton::paintOverChildren (juce::Graphics& g)
{
    // The bevel sinks while the button is held down and is raised otherwise.
    drawBevel (g, 0.0f, 0.0f, (float) getWidth(), (float) getHeight(),
               isDown() ? -PellinLook::bevelDepth : PellinLook::bevelDepth, PellinLook::cornerSize,
               Palette::baseColour);
}
