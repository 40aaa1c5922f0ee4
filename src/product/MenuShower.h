#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Shows popup menus without blocking (plug-ins may not run modal loops)
    and calls back with the chosen item id, 0 for none. Tests replace the
    shower to pick an item the way a user would. Message thread only. */
namespace MenuShower
{
using Shower = std::function<void (const juce::PopupMenu& menu, juce::Component* target,
                                   std::function<void (int chosenId)> chosen)>;

/** Shows the menu at the target, at least as wide as it (at the mouse
    without one). */
void show (juce::PopupMenu menu, juce::Component* target, std::function<void (int chosenId)> chosen);

/** Replaces the framework's menus; an empty function restores them. */
void replace (Shower shower);
} // namespace MenuShower
