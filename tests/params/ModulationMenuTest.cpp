/*
 * Checks how ModulationMenu fills a popup menu from a target's providers and source factories and
 * how a chosen item id becomes a connect, disconnect or new-source action. describe flattens a
 * menu to one string so whole menus compare in a single expectation, and entriesFor builds the
 * menu for a target. MenuFixture wires a SimpleParameter to a test context with two sources and
 * one source factory, with a history guarded by the same lock the tests hand to handleChosenId.
 * The expected strings show the numbering: provider n's sources start at n × 100 and factory n's
 * entries at n × 1000, with a tick on connected sources.
 */
#include "params/ModulationMenu.h"
#include "model/HistorySource.h"
#include "model/LockSource.h"
#include "params/SimpleParameter.h"
#include "support/TestListItem.h"
#include "support/TestModulation.h"

#include <gtest/gtest.h>

namespace
{
/** The menu as text: "[header]", "id:text" ("*" when ticked), "name{...}". */
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();

        // Headers are tested first, then submenus, which are described recursively inside braces,
        // then plain items.
        if (item.isSectionHeader)
            parts.add ("[" + item.text + "]");
        else if (item.subMenu != nullptr)
            parts.add (item.text + "{" + describe (*item.subMenu) + "}");
        else
            parts.add (juce::String (item.itemID) + ":" + item.text + (item.isTicked ? "*" : ""));
    }

    return parts.joinIntoString (" ");
}

juce::String entriesFor (const ModulationTarget& target)
{
    juce::PopupMenu menu;
    ModulationMenu::addEntries (menu, target);
    return describe (menu);
}

struct MenuFixture
{
    MenuFixture()
    {
        // The context is both the target's context and its first provider, and the factory adds
        // the "create new source" entries.
        target.setContext (&context);
        target.addProvider (&context);
        target.addSourceFactory (&factory);
    }

    juce::CriticalSection processLock;
    // The history is built on processLock, the lock the tests pass to handleChosenId.
    ZELKHistory history { &processLock };
    TestContext context { "lfos", 2 };
    TestSourceFactory factory { context };
    SimpleParameter target { "cutoff", 0.0, 10.0, 1.0 };
};
} // namespace

TEST (ModulationMenu, NoProvidersAndNoFactoriesAddNothing)
{
    SimpleParameter alone ("gain", 0.0, 1.0, 0.5);
    EXPECT_EQ (entriesFor (alone), "");

    TestContext context ("lfos", 2);
    alone.setContext (&context); // a context alone offers no sources
    EXPECT_EQ (entriesFor (alone), "");
}

TEST (ModulationMenu, EntriesFollowProvidersAndFactories)
{
    MenuFixture f;
    // With one provider its sources sit flat under a header named after it.
    EXPECT_EQ (entriesFor (f.target), "[lfos] 100:lfos 1 101:lfos 2 [create new source] 1000:sine 1001:noise");

    TestContext envelopes ("envelopes", 1);
    TestSourceFactory second (envelopes);
    f.target.addProvider (&envelopes);
    f.target.addSourceFactory (&second);
    f.target.addModulation (envelopes.sources[0], 0, nullptr);

    // With two providers each gets its own submenu under a "[modulation]" header; the envelope
    // source connected at index 0 is ticked as 200.
    EXPECT_EQ (entriesFor (f.target), "[modulation] lfos{100:lfos 1 101:lfos 2} envelopes{200:envelopes 1*} "
                                      "[create new source] 1000:sine 1001:noise 2000:sine 2001:noise");
}

TEST (ModulationMenu, ChoosingASourceConnectsThenDisconnects)
{
    MenuFixture f;
    ChangeCounter changes (f.target);
    auto* lfo = f.context.sources[1];

    // Id 101 is the first provider's second source; choosing it once connects it as an undoable
    // "add modulation" step.
    EXPECT_EQ (ModulationMenu::handleChosenId (f.target, 101, &f.history, f.processLock),
               ModulationMenu::Outcome::added);
    EXPECT_EQ (f.history.getUndoDescription(), "add modulation");
    auto* connection = f.target.findConnection (lfo, -1);
    ASSERT_NE (connection, nullptr);
    EXPECT_EQ (entriesFor (f.target), "[lfos] 100:lfos 1 101:lfos 2* [create new source] 1000:sine 1001:noise");

    // Choosing the same id again disconnects it; the connection goes to the history's trash, so
    // undo brings back the same object.
    EXPECT_EQ (ModulationMenu::handleChosenId (f.target, 101, &f.history, f.processLock),
               ModulationMenu::Outcome::removed);
    EXPECT_EQ (f.history.getUndoDescription(), "remove modulation");
    EXPECT_EQ (f.target.findConnection (lfo, -1), nullptr);
    EXPECT_EQ (f.history.getTrash().indexOf (connection), 0);
    EXPECT_EQ (changes.flush(), 1);

    ASSERT_TRUE (f.history.undo());
    EXPECT_EQ (f.target.findConnection (lfo, -1), connection);
}

TEST (ModulationMenu, FactoryIdsMakeAndConnectANewSource)
{
    MenuFixture f;

    // Id 1001 is the first factory's second entry: a new "noise" source is made in the context and
    // connected at index 0.
    EXPECT_EQ (ModulationMenu::handleChosenId (f.target, 1001, &f.history, f.processLock),
               ModulationMenu::Outcome::added);
    ASSERT_EQ (f.context.sources.size(), 3);
    EXPECT_EQ (f.context.sources[2]->getName(), "new noise");
    EXPECT_NE (f.target.findConnection (f.context.sources[2], 0), nullptr);

    // A made source that refuses to connect leaves no step behind.
    const auto stepsBefore = f.history.getUndoDescriptions().size();
    // With the made source refusing, the outcome is failed and the undo list has the same length
    // as before.
    f.factory.madeSourcesRefuse = true;
    EXPECT_EQ (ModulationMenu::handleChosenId (f.target, 1000, &f.history, f.processLock),
               ModulationMenu::Outcome::failed);
    EXPECT_EQ (f.target.getModulations().size(), 1);
    EXPECT_EQ (f.history.getUndoDescription(), "add modulation");
    EXPECT_EQ (f.history.getUndoDescriptions().size(), stepsBefore);
}

TEST (ModulationMenu, OtherIdsAreLeftToTheOptions)
{
    MenuFixture f;

    // Ids with no matching entry: 102 and 199 past the first provider's two sources, 300 for a
    // third provider that does not exist, 3000 for a missing third factory.
    for (const int id : { 0, 1, 99, 102, 199, 300, 3000 })
        EXPECT_EQ (ModulationMenu::handleChosenId (f.target, id, &f.history, f.processLock),
                   ModulationMenu::Outcome::notModulation)
            << id;

    EXPECT_TRUE (f.target.getModulations().isEmpty());
    EXPECT_FALSE (f.history.canUndo());
}

TEST (ModulationMenu, ControlUsesTheHistoryAndLockAboveIt)
{
    // Stands in for an editor that supplies the lock and history to the components inside it.
    struct Editor : juce::Component,
                    LockSource,
                    HistorySource
    {
        juce::CriticalSection& getLock() override { return lock; }
        ZELKHistory* getHistory() override { return history; }
        juce::CriticalSection lock;
        ZELKHistory* history = nullptr;
    };

    MenuFixture f;
    Editor editor;
    editor.history = &f.history;
    juce::Component control;
    editor.addAndMakeVisible (control);

    // The control has the editor as parent, so the step lands in the editor's history.
    EXPECT_EQ (ModulationMenu::handleChosenId (f.target, 100, &control), ModulationMenu::Outcome::added);
    EXPECT_EQ (f.history.getUndoDescription(), "add modulation");

    // Without a history the connection is removed for good.
    juce::Component lonely;
    // Id 100 toggles off the connection made above; with no history above the component, it is not
    // kept for undo.
    EXPECT_EQ (ModulationMenu::handleChosenId (f.target, 100, &lonely), ModulationMenu::Outcome::removed);
    EXPECT_TRUE (f.target.getModulations().isEmpty());
    EXPECT_EQ (f.context.getConnections().getNumItems(), 0);
}
