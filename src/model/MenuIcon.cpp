/*
 * Makes popup-menu icons as white drawable paths named after the icon, shaped by one
 * function-local lookup that setShapeLookup replaces and create consults on each call.
 */
#include "model/MenuIcon.h"

namespace MenuIcon
{
namespace
{
    ShapeLookup& shapeLookup()
    {
        static ShapeLookup lookup;
        return lookup;
    }
} // namespace

void setShapeLookup (ShapeLookup lookup) { shapeLookup() = std::move (lookup); }

std::unique_ptr<juce::Drawable> create (const juce::String& iconName)
{
    auto icon = std::make_unique<juce::DrawablePath>();
    icon->setName (iconName);

    // An empty lookup leaves the path empty, so the icon keeps its name but draws nothing.
    if (auto& lookup = shapeLookup())
        icon->setPath (lookup (iconName));

    // White, as the look draws every icon and text.
    icon->setFill (juce::Colours::white);
    return icon;
}

juce::String nameOf (const juce::Drawable* icon) { return icon != nullptr ? icon->getName() : juce::String(); }
} // namespace MenuIcon
