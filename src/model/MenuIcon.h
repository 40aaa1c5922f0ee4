#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Icons of popup-menu items, made by name. A menu is built apart from being
    shown, so the icon an item carries must be readable without a screen: each
    icon is a drawable path whose component name is the icon's name. Its shape
    comes from the shape lookup the icon sheet registers; until one is
    registered the path is empty and the item shows no picture. Message thread. */
namespace MenuIcon
{
using ShapeLookup = std::function<juce::Path (const juce::String& iconName)>;

/** Registers (or, with an empty function, removes) the source of icon shapes. */
void setShapeLookup (ShapeLookup lookup);

/** A new icon drawable named iconName, for a menu item to own. */
std::unique_ptr<juce::Drawable> create (const juce::String& iconName);

/** The name of the icon a menu item carries, or empty for none. */
juce::String nameOf (const juce::Drawable* icon);
} // namespace MenuIcon
