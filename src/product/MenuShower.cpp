/*
 * Shows a menu asynchronously through the framework, unless a replacement shower has been
 * installed. The replacement then gets the menu and the callback instead.
 */
#include "product/MenuShower.h"

namespace
{
MenuShower::Shower& replacement()
{
    // A function-local static that stays empty until replace() is called.
    static MenuShower::Shower shower;
    return shower;
}
} // namespace

namespace MenuShower
{
void show (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> chosen)
{
    if (auto& shower = replacement())
    {
        shower (menu, target, std::move (chosen));
        return;
    }

    auto options = juce::PopupMenu::Options();

    if (target != nullptr)
        options = options.withTargetComponent (target).withMinimumWidth (target->getWidth());

    menu.showMenuAsync (options, std::move (chosen));
}

void replace (Shower shower) { replacement() = std::move (shower); }
} // namespace MenuShower
