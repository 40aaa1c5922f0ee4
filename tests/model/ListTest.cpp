/*
 * Tests OwnedList and the item operations built on it: insertion, removal, ownership, row
 * painting, moves within and between lists, undoable trashing, and creation through a factory.
 * ListFixture builds a list of numbered items whose hooks all log into one journal, and names()
 * turns the list order into a string that most checks compare. ChangeCounter counts the list's
 * change broadcasts. Undo and redo go through ZELKHistory, whose trash keeps removed items alive.
 */
#include "model/ListItemFactory.h"
#include "model/OwnedList.h"
#include "model/ZELKHistory.h"
#include "support/TestListItem.h"

#include <gtest/gtest.h>

namespace
{
using TestList = OwnedList<TestListItem>;

// Joins the item names in index order, for example "0,1,2"; an empty list gives an empty string.
juce::String names (const List& list)
{
    juce::StringArray result;

    for (int i = 0; i < list.getNumItems(); ++i)
        result.add (list.getItem (i)->getName());

    return result.joinIntoString (",");
}

/** A list of items named "0".."n-1", all logging into one journal. */
struct ListFixture
{
    // listHistory goes to the list. The fixture's own history member is a separate object that
    // tests pass explicitly.
    explicit ListFixture (int n, ZELKHistory* listHistory = nullptr) : list (listHistory)
    {
        for (int i = 0; i < n; ++i)
            list.insertItem (new TestListItem (juce::String (i), &journal), -1);

        // Delivers the change messages pending from the inserts now, so they are not left for a
        // ChangeCounter attached later.
        list.dispatchPendingMessages();
    }

    TestListItem* item (int index) const { return list.getTypedItem (index); }

    // Members are destroyed in reverse order, so the list deletes its items while the journal they
    // log "deleted" into still exists.
    juce::StringArray journal;
    ZELKHistory history;
    TestList list;
};
} // namespace

TEST (OwnedList, InsertClampsAndKeepsItemsUnique)
{
    ListFixture f (3);
    ChangeCounter changes (f.list);

    auto* beyond = new TestListItem ("beyond");
    // With 3 items, index 99 appends, giving "0,1,2,beyond". Then -5 also appends, and index 0
    // puts "front" first.
    f.list.insertItem (beyond, 99);
    auto* negative = new TestListItem ("negative");
    f.list.insertItem (negative, -5);
    auto* front = new TestListItem ("front");
    f.list.insertItem (front, 0);
    EXPECT_EQ (names (f.list), "front,0,1,2,beyond,negative");

    // Inserting an item that is already there changes nothing, but still
    // tells the views.
    changes.flush();
    // flush returns a running total, so the count is reset here to measure only the next insert.
    changes.count = 0;
    f.list.insertItem (beyond, 0);
    EXPECT_EQ (names (f.list), "front,0,1,2,beyond,negative");
    EXPECT_EQ (changes.flush(), 1);
}

TEST (OwnedList, RemoveHandsTheItemOverAndAlwaysBroadcasts)
{
    ListFixture f (3);
    ChangeCounter changes (f.list);
    auto* middle = f.item (1);
    f.list.getSelection().addToSelection (middle);

    // Removal also drops the item from the selection, and hands ownership back to the caller.
    f.list.removeItem (middle);
    EXPECT_EQ (names (f.list), "0,2");
    EXPECT_FALSE (f.list.getSelection().isSelected (middle));
    EXPECT_EQ (changes.flush(), 1);

    TestListItem stranger ("stranger");
    f.list.removeItem (&stranger);
    EXPECT_EQ (names (f.list), "0,2");
    // The total is 2 because the count from the first removal is kept; removing a stranger still
    // broadcasts once.
    EXPECT_EQ (changes.flush(), 2);

    delete middle; // removed items belong to the caller
}

TEST (OwnedList, DestructionDeletesItemsLastFirst)
{
    juce::StringArray journal;
    {
        TestList list;

        // When the list goes out of scope it deletes these items from last to first.
        for (auto name : { "a", "b", "c" })
            list.insertItem (new TestListItem (name, &journal), -1);
    }
    EXPECT_EQ (journal.joinIntoString (","), "c deleted,b deleted,a deleted");
}

TEST (OwnedList, ItemDeletedElsewhereLeavesItsList)
{
    ListFixture f (3);
    // Deleting an item directly takes it out of its list, so the list keeps no dangling pointer.
    delete f.item (1);
    EXPECT_EQ (names (f.list), "0,2");
}

TEST (OwnedList, RowsPaintSelectionAndBottomLine)
{
    ListFixture f (2);
    juce::Image image (juce::Image::ARGB, 20, 10, true);

    for (const bool selected : { false, true })
    {
        image.clear (image.getBounds());
        juce::Graphics g (image);
        // Row 0 at 20 by 10: the bottom line at y 9 is always drawn, and the fill at y 3 only when
        // selected.
        f.list.paintListBoxItem (0, g, 20, 10, selected);

        EXPECT_NE (image.getPixelAt (5, 9).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (5, 3).getAlpha() != 0, selected);
    }
}

TEST (OwnedList, RowsTakeTheColoursOfTheLook)
{
    ListFixture f (1);
    juce::LookAndFeel_V4 look;
    look.setColour (ListRowColours::selectedRowColourId, juce::Colours::red);
    look.setColour (ListRowColours::rowLineColourId, juce::Colours::green);
    // Rows read their colours from the default look, so the custom look is made default and reset
    // before it goes out of scope.
    juce::LookAndFeel::setDefaultLookAndFeel (&look);

    juce::Image image (juce::Image::ARGB, 20, 10, true);
    {
        juce::Graphics g (image);
        f.list.paintListBoxItem (0, g, 20, 10, true);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    EXPECT_EQ (image.getPixelAt (5, 3), juce::Colour (juce::Colours::red));
    EXPECT_EQ (image.getPixelAt (5, 9), juce::Colour (juce::Colours::green));
}

//==============================================================================
TEST (ListItemMove, ReorderCountsIndexWithoutTheItem)
{
    ListFixture f (5);
    // From "0,1,2,3,4", item "2" moves to index 0, giving "2,0,1,3,4".
    f.item (2)->moveTo (&f.list, 0, false, nullptr);
    EXPECT_EQ (names (f.list), "2,0,1,3,4");

    // Towards the end: the index is counted in the list without the item.
    f.item (0)->moveTo (&f.list, 3, false, nullptr);
    EXPECT_EQ (names (f.list), "0,1,3,2,4");
}

TEST (ListItemMove, UndoableReorderUndoesAndRedoes)
{
    ListFixture f (5);
    auto* moved = f.item (2);

    // The transaction is opened before the undoable move so that the step is recorded in it.
    f.history.beginNewTransaction ("move fx");
    moved->moveTo (&f.list, 0, true, &f.history);
    EXPECT_EQ (names (f.list), "2,0,1,3,4");

    ASSERT_TRUE (f.history.undo());
    EXPECT_EQ (names (f.list), "0,1,2,3,4");
    ASSERT_TRUE (f.history.redo());
    EXPECT_EQ (names (f.list), "2,0,1,3,4");
    EXPECT_EQ (f.item (0), moved);
}

TEST (ListItemMove, MovingToWhereItIsChangesNothing)
{
    struct Case
    {
        int from, to;
    };

    // 4 to -1 and 4 to 99 both mean the end, where item 4 already is; the others target the item's
    // own index.
    for (auto c : { Case { 2, 2 }, Case { 4, -1 }, Case { 4, 99 }, Case { 0, 0 } })
    {
        ListFixture f (5);
        ChangeCounter changes (f.list);

        // Each case is tried without and then with undo. Neither may run hooks, broadcast, or
        // record an undo step.
        for (const bool undoable : { false, true })
        {
            f.history.beginNewTransaction();
            f.item (c.from)->moveTo (&f.list, c.to, undoable, &f.history);
        }

        EXPECT_EQ (names (f.list), "0,1,2,3,4");
        EXPECT_TRUE (f.journal.isEmpty()) << f.journal.joinIntoString (",");
        EXPECT_EQ (changes.flush(), 0);
        EXPECT_FALSE (f.history.canUndo()) << "from " << c.from << " to " << c.to;
    }
}

TEST (ListItemMove, HooksRunAroundAMoveToAnotherList)
{
    ListFixture f (2);
    TestList other;
    ChangeCounter fromChanges (f.list), toChanges (other);

    f.item (0)->moveTo (&other, -1, false, nullptr);

    // A move to another list runs listChanging before and listChanged after, once each on the
    // moved item.
    EXPECT_EQ (f.journal.joinIntoString (","), "0 listChanging,0 listChanged");
    EXPECT_EQ (names (f.list), "1");
    EXPECT_EQ (names (other), "0");
    EXPECT_EQ (other.getItem (0)->getList(), &other);
    // Both lists broadcast at least once; the exact number is not fixed here.
    EXPECT_GE (fromChanges.flush(), 1);
    EXPECT_GE (toChanges.flush(), 1);
}

TEST (ListItemMove, HistoryIsHandedOverBetweenListAndItem)
{
    ZELKHistory listHistory, otherHistory;

    // The item brings its list's history to a list that has none...
    ListFixture f (1, &listHistory);
    TestList plain;
    auto* item = f.item (0);
    item->moveTo (&plain, -1, false, nullptr);
    EXPECT_EQ (plain.getHistory(), &listHistory);

    // ...and takes the history of a list that has one.
    TestList withHistory (&otherHistory);
    // withHistory already has a history, so the item adopts it instead of bringing its own.
    item->moveTo (&withHistory, -1, false, nullptr);
    EXPECT_EQ (item->getHistory(), &otherHistory);
    EXPECT_EQ (withHistory.getHistory(), &otherHistory);
}

//==============================================================================
TEST (ListItemTrash, UndoAndRedoKeepTheSameObject)
{
    ListFixture f (3);
    auto* item = f.item (1);
    // The id is kept to show that undo and redo restore the very same object.
    const auto id = item->getId();

    f.history.beginNewTransaction ("remove 1");
    item->trash (true, &f.history);

    EXPECT_EQ (names (f.list), "0,2");
    // A trashed item is held in the history's trash, not deleted.
    EXPECT_EQ (f.history.getTrash().indexOf (item), 0);
    // Hook order when trashing: willBeTrashed, then the list hooks, then wasTrashed with the
    // undoable flag.
    EXPECT_EQ (f.journal.joinIntoString (","), "1 willBeTrashed,1 listChanging,1 listChanged,1 wasTrashed undoable");

    f.journal.clear();
    ASSERT_TRUE (f.history.undo());
    EXPECT_EQ (names (f.list), "0,1,2");
    EXPECT_EQ (f.item (1), item);
    EXPECT_EQ (f.history.getTrash().getNumItems(), 0);
    // Undo runs only the list hooks; no trash hooks fire.
    EXPECT_EQ (f.journal.joinIntoString (","), "1 listChanging,1 listChanged");

    f.journal.clear();
    ASSERT_TRUE (f.history.redo());
    EXPECT_EQ (names (f.list), "0,2");
    EXPECT_EQ (f.history.getTrash().getItem (0), item);
    // Redo fires wasTrashed without the undoable flag.
    EXPECT_EQ (f.journal.joinIntoString (","), "1 listChanging,1 listChanged,1 wasTrashed");

    ASSERT_TRUE (f.history.undo());
    EXPECT_EQ (f.item (1), item);
    EXPECT_EQ (item->getId(), id);
}

TEST (ListItemTrash, UsesTheItemsOwnHistoryNotItsLists)
{
    ZELKHistory listHistory;
    ListFixture f (2, &listHistory);

    // Only the list has a history: trash() has none to use.
    f.item (0)->trash (true, nullptr);
    // The item has no history set and none was passed, so trash does nothing, even though the list
    // has one.
    EXPECT_EQ (names (f.list), "0,1");
    EXPECT_TRUE (f.journal.isEmpty());

    f.item (0)->setHistory (&f.history);
    // With its own history set, the item goes to that history's trash, and the false argument
    // records no step.
    f.item (0)->trash (false, nullptr);
    EXPECT_EQ (names (f.list), "1");
    EXPECT_EQ (f.history.getTrash().getNumItems(), 1);
    EXPECT_FALSE (f.history.canUndo()); // not undoable: no step recorded
}

TEST (ListItemTrash, ActionWhoseItemIsGoneClearsTheHistory)
{
    ListFixture f (3);
    TestList other;
    auto* item = f.item (0);

    f.history.beginNewTransaction ("move");
    item->moveTo (&other, -1, true, &f.history);
    // Deleting the item removes it from the other list. Undoing the step that names it then clears
    // the whole history.
    delete item; // someone else deletes it: nothing may dangle

    EXPECT_EQ (other.getNumItems(), 0);
    ASSERT_TRUE (f.history.canUndo());
    f.history.undo();
    EXPECT_FALSE (f.history.canUndo());
    EXPECT_FALSE (f.history.canRedo());
    EXPECT_EQ (names (f.list), "1,2");
}

TEST (ListItemTrash, ActionWhoseListIsGoneAnswersFalse)
{
    ListFixture f (2);
    auto source = std::make_unique<TestList>();
    auto* item = new TestListItem ("x", &f.journal);
    source->insertItem (item, -1);

    f.history.beginNewTransaction ("move");
    item->moveTo (&f.list, -1, true, &f.history);
    // The list the item came from is gone. Undo cannot return the item, so the history is cleared
    // and the item stays in f.list, which owns it.
    source.reset();

    f.history.undo();
    EXPECT_FALSE (f.history.canUndo());
    EXPECT_FALSE (f.history.canRedo());
    EXPECT_EQ (names (f.list), "0,1,x"); // stays where it is, still owned
}

//==============================================================================
namespace
{
struct CountingFactory : ListItemFactory
{
    // Returns nullptr while refuse is set; otherwise it names items new1, new2, and so on, and
    // they log into the journal.
    std::unique_ptr<ListItem> createListItem() override
    {
        if (refuse)
            return nullptr;

        return std::make_unique<TestListItem> ("new" + juce::String (++made), journal);
    }

    juce::StringArray* journal = nullptr;
    int made = 0;
    bool refuse = false;
};
} // namespace

TEST (ListCreateNewItem, UndoKeepsTheNewItemAliveUntilTheHistoryIsCleared)
{
    ListFixture f (1);
    CountingFactory factory;
    factory.journal = &f.journal;
    f.list.setItemFactory (&factory);

    f.history.beginNewTransaction ("add");
    // The new item is appended and recorded as one undoable step.
    auto* made = f.list.createNewItem (&f.history);
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (names (f.list), "0,new1");

    // Undoing a creation cannot hand the item back to nobody: it waits in the
    // trash, and redo brings back the same object.
    ASSERT_TRUE (f.history.undo());
    EXPECT_EQ (names (f.list), "0");
    EXPECT_EQ (f.history.getTrash().getItem (0), made);
    ASSERT_TRUE (f.history.redo());
    EXPECT_EQ (f.list.getItem (1), made);

    ASSERT_TRUE (f.history.undo());
    f.journal.clear();
    // The undone item sits in the trash, and clearing the history deletes it, which is the only
    // journal entry.
    f.history.clear();
    EXPECT_EQ (f.journal.joinIntoString (","), "new1 deleted");

    factory.refuse = true;
    EXPECT_EQ (f.list.createNewItem (&f.history), nullptr);
    f.list.setItemFactory (nullptr);
    // Without a factory, createNewItem returns nullptr.
    EXPECT_EQ (f.list.createNewItem (&f.history), nullptr);
}
