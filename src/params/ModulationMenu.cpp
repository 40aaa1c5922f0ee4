/*
 * Builds the modulation entries of a control's popup menu and later turns the chosen id back into
 * a connect or disconnect. Each id encodes a provider or factory position plus an item index, and
 * handleChosenId recovers both by division and remainder against the same bases used when
 * building. Connections change under the process lock, in a transaction begun here when there is a
 * history.
 */
#include "params/ModulationMenu.h"
#include "model/LockOrder.h"

#include "model/Finders.h"
#include "model/ZELKHistory.h"
#include "params/ModulationConnection.h"
#include "params/ModulationSource.h"
#include "params/ModulationSourceFactory.h"
#include "params/ModulationSourceProvider.h"
#include "params/ModulationTarget.h"

namespace
{
// Ids from 100 name existing sources, ids from 1000 name factory kinds, and smaller ids are left
// to the rest of the menu.
constexpr int firstSourceId = 100;
constexpr int firstFactoryId = 1000;

juce::PopupMenu::Item makeItem (int id, const juce::String& text, const juce::String& iconName,
                                const ModulationMenu::IconProvider& icons)
{
    juce::PopupMenu::Item item (text);
    item.itemID = id;

    if (icons != nullptr && iconName.isNotEmpty())
        item.image = icons (iconName);

    return item;
}

void addSources (juce::PopupMenu& menu, int providerIndex, ModulationSourceProvider& provider,
                 const ModulationTarget& target, const ModulationMenu::IconProvider& icons)
{
    // At most 100 sources per provider, so an index never spills into the next provider's hundred.
    const auto count = juce::jmin (provider.getNumSources(), ModulationMenu::maxSourcesPerProvider);

    for (int i = 0; i < count; ++i)
    {
        if (auto* source = provider.getSource (i))
        {
            // For example the sixth source (i = 5) of the second provider (providerIndex = 1) gets
            // 100 * 2 + 5 = 205.
            auto item =
                makeItem (firstSourceId * (providerIndex + 1) + i, source->getName(), source->getIconName(), icons);
            // Index -1 matches a connection at any index, so a source driving the target at any
            // index is ticked.
            item.isTicked = target.findConnection (source, -1) != nullptr;
            menu.addItem (std::move (item));
        }
    }
}

// Connects source under the lock; rolls the transaction back when nothing
// was connected, so a refused source leaves no step behind.
ModulationMenu::Outcome connect (ModulationTarget& target, ModulationSource* source, ZELKHistory* history,
                                 juce::CriticalSection& processLock)
{
    bool connected = false;

    if (source != nullptr)
    {
        const ScopedProcessLock sl (processLock);
        connected = target.addModulation (source, 0, history);
    }

    if (connected)
    {
        // Listeners hear of the new connection after the lock has been released.
        target.sendChangeMessage();
        return ModulationMenu::Outcome::added;
    }

    if (history != nullptr)
        history->undoCurrentTransactionOnly();

    return ModulationMenu::Outcome::failed;
}
} // namespace

void ModulationMenu::addEntries (juce::PopupMenu& menu, const ModulationTarget& target, const IconProvider& icons)
{
    const auto& providers = target.getProviders();
    // Providers past nine are left out, since a tenth would reach the factory ids.
    const auto numProviders = juce::jmin (providers.size(), maxProviders);

    if (numProviders == 1)
    {
        menu.addSectionHeader (providers.getFirst()->getProviderName());
        addSources (menu, 0, *providers.getFirst(), target, icons);
    }
    else if (numProviders > 1)
    {
        menu.addSectionHeader ("modulation");

        for (int p = 0; p < numProviders; ++p)
        {
            auto* provider = providers.getUnchecked (p);
            juce::PopupMenu sub;
            addSources (sub, p, *provider, target, icons);

            juce::PopupMenu::Item item (provider->getProviderName());
            item.subMenu = std::make_unique<juce::PopupMenu> (std::move (sub));

            if (icons != nullptr && provider->getProviderIconName().isNotEmpty())
                item.image = icons (provider->getProviderIconName());

            menu.addItem (std::move (item));
        }
    }

    const auto& factories = target.getSourceFactories();

    if (factories.isEmpty())
        return;

    menu.addSectionHeader ("create new source");

    for (int k = 0; k < factories.size(); ++k)
    {
        auto* factory = factories.getUnchecked (k);

        // Kinds are capped at 1000 so kind i of factory k stays below the next factory's base.
        for (int i = 0; i < juce::jmin (factory->getNumKinds(), firstFactoryId); ++i)
            menu.addItem (
                makeItem (firstFactoryId * (k + 1) + i, factory->getKindName (i), factory->getKindIconName (i), icons));
    }
}

ModulationMenu::Outcome ModulationMenu::handleChosenId (ModulationTarget& target, int itemId, ZELKHistory* history,
                                                        juce::CriticalSection& processLock)
{
    // Factory ids are tested first as the higher range; for example 1003 picks factory 1003 / 1000
    // - 1 = 0 and kind 1003 % 1000 = 3.
    if (itemId >= firstFactoryId)
    {
        // An index past the end of the array yields null, so a stale id ends as notModulation.
        auto* factory = target.getSourceFactories()[itemId / firstFactoryId - 1];

        if (factory == nullptr)
            return Outcome::notModulation;

        if (history != nullptr)
            history->beginNewTransaction ("add modulation");

        return connect (target, factory->createSource (itemId % firstFactoryId, history), history, processLock);
    }

    if (itemId < firstSourceId)
        return Outcome::notModulation;

    // For example 205 picks provider 205 / 100 - 1 = 1 and source 205 % 100 = 5; a missing
    // provider or source gives null.
    auto* provider = target.getProviders()[itemId / firstSourceId - 1];
    auto* source = provider != nullptr ? provider->getSource (itemId % firstSourceId) : nullptr;

    if (source == nullptr)
        return Outcome::notModulation;

    // Choosing a source that already drives the target, at any index, toggles it off.
    if (auto* existing = target.findConnection (source, -1))
    {
        if (history != nullptr)
            history->beginNewTransaction ("remove modulation");

        // The lock stays held through the change message below, to the end of this block.
        const ScopedProcessLock sl (processLock);

        // Without a history there is no trash to wait in: the connection goes.
        if (history != nullptr)
            existing->trash (true, history);
        else
            delete existing;

        target.sendChangeMessage();
        return Outcome::removed;
    }

    if (history != nullptr)
        history->beginNewTransaction ("add modulation");

    return connect (target, source, history, processLock);
}

ModulationMenu::Outcome ModulationMenu::handleChosenId (ModulationTarget& target, int itemId,
                                                        const juce::Component* control)
{
    return handleChosenId (target, itemId, findHistory (control), findLockSource (control));
}
