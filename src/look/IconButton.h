#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A button showing one icon of the icon sheet as a white vector shape with
    a drop shadow on a raised, rounded base-coloured surface: grey under the
    mouse, black and sunken while pressed, accent-coloured while toggled on.
    An inactive button is drawn at 30 % opacity with the normal cursor.
    Message thread. */
class IconButton : public juce::ShapeButton
{
public:
    /** The tooltip, when given, names the button; else the icon name does. */
    explicit IconButton (const juce::String& iconName, const juce::String& tooltip = {});

    /** Shows another icon of the sheet (an unknown name shows nothing). */
    void setIcon (const juce::String& iconName);
    const juce::String& getIconName() const noexcept { return iconName; }

    /** Sets the toggle state without notifying anyone. */
    void setToggle (bool state);

    /** Enables or disables the button: opacity 1 and the pointing hand, or
        opacity 0.3 and the normal cursor. */
    void setActive (bool state);

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void paintOverChildren (juce::Graphics& g) override;

protected:
    void buttonStateChanged() override;

private:
    void updateColours();

    juce::String iconName;

    JUCE_DECLARE_NON_COPYABLE (IconButton)
};
