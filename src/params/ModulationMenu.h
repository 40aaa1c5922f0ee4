#pragma once

#include "params/Parameter.h"

class ModulationTarget;
class ZELKHistory;

/** The modulation part of a parameter control's menu, split the way an
    asynchronous menu needs it: addEntries() builds the entries without
    showing anything, the control shows the menu, and handleChosenId() acts
    on the id the menu hands back later.

    Ids: the sources of provider p are 100 * (p + 1) + source index (at most
    9 providers of 100 sources, so they stay below the factory ids); kind i of
    source factory k is 1000 * (k + 1) + i. Other ids belong to the option
    part. Without providers and factories (always in this product) nothing
    is added. Message thread. */
class ModulationMenu
{
public:
    /** Turns an icon name into a menu picture; without one, items carry none. */
    using IconProvider = Parameter::MenuIconProvider;

    static constexpr int maxProviders = 9;
    static constexpr int maxSourcesPerProvider = 100;

    /** What a chosen id did. */
    enum class Outcome
    {
        notModulation, ///< not a modulation id: left to the option part
        added,         ///< a connection was made
        removed,       ///< the existing connection was removed
        failed         ///< nothing was connected (and the started step was rolled back)
    };

    /** Adds the entries for target: one provider's sources under a header with
        its name, several providers as sub-menus under "modulation", and the
        source kinds of the factories under "create new source". Sources that
        already drive the target are ticked. */
    static void addEntries (juce::PopupMenu& menu, const ModulationTarget& target, const IconProvider& icons = {});

    /** Acts on a chosen id. A provider's source is connected in a transaction
        "add modulation", or, when it already drives the target, removed in a
        transaction "remove modulation"; a factory id makes a new source and
        connects it. Connections change while processLock is held. */
    static Outcome handleChosenId (ModulationTarget& target, int itemId, ZELKHistory* history,
                                   juce::CriticalSection& processLock);

    /** The same with the history and lock found above the control. */
    static Outcome handleChosenId (ModulationTarget& target, int itemId, const juce::Component* control);
};
