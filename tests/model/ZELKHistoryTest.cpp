#include "model/ZELKHistory.h"
#include "model/OwnedList.h"
#include "support/TestListItem.h"

#include <gtest/gtest.h>

namespace
{
/** An action of a chosen size that counts how often it ran. */
struct SizedAction : juce::UndoableAction
{
    SizedAction (int units, int& counterToUse) : size (units), counter (counterToUse) {}

    bool perform() override { return ++counter, true; }
    bool undo() override { return --counter, true; }
    int getSizeInUnits() override { return size; }

    int size;
    int& counter;
};

int countUndoSteps (ZELKHistory& history)
{
    int steps = 0;

    while (history.canUndo() && history.undo())
        ++steps;

    return steps;
}
} // namespace

TEST (ZELKHistory, KeepsThirtyTransactionsWhateverTheirSize)
{
    struct Case
    {
        int transactions, unitsEach, expectedKept;
    };

    // Small steps are all kept; oversized ones are pruned down to the last
    // 30 transactions but never below; below 30 nothing is pruned at all.
    for (auto c : { Case { 31, 10, 31 }, Case { 100, 10, 100 }, Case { 31, 2000, 30 }, Case { 20, 5000, 20 } })
    {
        ZELKHistory history;
        int counter = 0;

        for (int i = 0; i < c.transactions; ++i)
        {
            history.beginNewTransaction ("step " + juce::String (i));
            history.perform (new SizedAction (c.unitsEach, counter));
        }

        EXPECT_EQ (countUndoSteps (history), c.expectedKept)
            << c.transactions << " transactions of " << c.unitsEach << " units";
    }
}

TEST (ZELKHistory, ClearDeletesTrashedItemsAtTheClearLastFirst)
{
    juce::StringArray journal;
    ZELKHistory history;
    OwnedList<TestListItem> chain;

    for (auto name : { "a", "b", "c" })
        chain.insertItem (new TestListItem (name, &journal), -1);

    history.beginNewTransaction ("remove");
    chain.getTypedItem (0)->trash (true, &history);
    chain.getTypedItem (0)->trash (true, &history);
    journal.clear();

    // Forgetting the transactions alone, as the framework does after a failed
    // undo, keeps the trashed items: they die only at clear().
    history.clearUndoHistory();
    EXPECT_EQ (history.getTrash().getNumItems(), 2);
    EXPECT_TRUE (journal.isEmpty());

    ChangeCounter changes (history);
    history.clear();
    EXPECT_EQ (journal.joinIntoString (","), "b deleted,a deleted");
    EXPECT_EQ (history.getTrash().getNumItems(), 0);
    EXPECT_FALSE (history.canUndo());
    EXPECT_EQ (changes.flush(), 1);

    // An empty history still announces the clear.
    history.clear();
    EXPECT_EQ (changes.flush(), 2);
}

TEST (ZELKHistory, DestructionDeletesTrashedItemsAndDetachesActions)
{
    juce::StringArray journal;
    OwnedList<TestListItem> chain;
    chain.insertItem (new TestListItem ("a", &journal), -1);
    auto* item = chain.getTypedItem (0);
    {
        ZELKHistory history;
        item->setHistory (&history);
        item->trash (true, nullptr);
        EXPECT_EQ (item->getHistory(), &history);
    }
    EXPECT_EQ (journal.joinIntoString (","),
               "a willBeTrashed,a listChanging,a listChanged,a wasTrashed undoable,a deleted");
    EXPECT_EQ (chain.getNumItems(), 0);
}

TEST (ZELKHistory, LockRefIsTheGivenLockOrItsOwn)
{
    juce::CriticalSection processLock;
    ZELKHistory withLock (&processLock), withoutLock;

    EXPECT_EQ (&withLock.getLockRef(), &processLock);
    EXPECT_NE (&withoutLock.getLockRef(), &processLock);
    EXPECT_EQ (&withoutLock.getLockRef(), &withoutLock.getLockRef());
}
