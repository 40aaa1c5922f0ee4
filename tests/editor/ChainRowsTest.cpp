/*
 * Tests the editor row for a chain element, and the mute and solo buttons, against a three-element
 * list whose edits go into the editor host's history. Each test builds a RowsFixture, places a row
 * or the buttons in the host, and drives them by button clicks, mouse gestures or direct calls.
 * Some effects land later on the message loop, so those tests poll with MessagePump::runUntil for
 * up to 2000 ms. The tests then check the list order by its names and check undo through the
 * history's description and undo().
 */
#include "chain/AudioItemList.h"
#include "chain/MultiFXChainElement.h"
#include "editor/AudioItemComp.h"
#include "support/EditorHost.h"
#include "support/MessagePump.h"
#include "support/MouseGestures.h"

#include <gtest/gtest.h>

namespace
{
// Passes 0 to the MultiFXChainElement constructor and sets a name, so names() can tell the
// elements apart.
class RowElement : public MultiFXChainElement
{
public:
    explicit RowElement (const juce::String& name) : MultiFXChainElement (0) { setName (name); }
};

/** A list of three elements "a", "b", "c" in the editor's history. */
struct RowsFixture
{
    RowsFixture()
    {
        // The history is attached before any element is added, so later edits in the tests can be
        // undone through host.history.
        list.setHistory (&host.history);

        // Moving each new element to index -1 puts it after the ones before it, so the list reads
        // a, b, c.
        for (auto name : { "a", "b", "c" })
            (new RowElement (name))->moveTo (&list, -1, false, nullptr);
    }

    // Removes whatever the test placed in the host before the fixture's members are destroyed.
    ~RowsFixture() { host.removeAllChildren(); }

    // Reads each item's name in list order; every item is taken to be an AudioItem.
    juce::StringArray names() const
    {
        juce::StringArray n;

        for (int i = 0; i < list.getNumItems(); ++i)
            n.add (dynamic_cast<AudioItem*> (list.getItem (i))->getName());

        return n;
    }

    // Gives nullptr if the item at i is not a RowElement.
    RowElement* element (int i) const { return dynamic_cast<RowElement*> (list.getItem (i)); }

    EditorHost host;
    TypedAudioItemList<MultiFXChainElement> list;
};
} // namespace

TEST (ChainRows, DeleteIsOneUndoStepThatRestoresTheItemInItsPlace)
{
    RowsFixture f;
    auto* b = f.element (1);
    auto row = std::make_unique<MultiFXChainElemtGUI> (b, &f.list);
    f.host.add (*row, { 0, 0, 300, 20 });

    // The click does not remove b at once, so the count is polled until it drops to 2.
    row->getDeleteButton().triggerClick();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return f.list.getNumItems() == 2; }, 2000));
    EXPECT_EQ (f.names(), juce::StringArray ({ "a", "c" }));
    EXPECT_EQ (f.host.history.getUndoDescription(), "remove b");

    ASSERT_TRUE (f.host.history.undo());
    EXPECT_EQ (f.names(), juce::StringArray ({ "a", "b", "c" }));
    EXPECT_EQ (f.element (1), b); // the same object, not a copy

    // A locked item stays.
    b->locked.setValue (1.0);
    // With locked at 1.0, removeItem refuses and returns false, and the list keeps all three
    // items.
    EXPECT_FALSE (row->removeItem());
    EXPECT_EQ (f.list.getNumItems(), 3);
}

// b starts at index 1. Moving -1 gives "bac", and a second -1 at the top changes nothing. Then +1
// gives "abc", another +1 gives "acb", and a third +1 at the bottom changes nothing. Two undos
// then lead back to "abc" and then "bac", so the moves that did nothing left no history steps.
TEST (ChainRows, TopAndBottomMoveOnePlaceAsUndoableMoves)
{
    RowsFixture f;
    MultiFXChainElemtGUI rowB (f.element (1), &f.list);
    f.host.add (rowB, { 0, 0, 300, 20 });

    struct Step
    {
        int direction;
        const char* expected;
    };

    // Moving past either end does nothing.
    for (auto s : { Step { -1, "bac" }, Step { -1, "bac" }, Step { 1, "abc" }, Step { 1, "acb" }, Step { 1, "acb" } })
    {
        rowB.moveElement (s.direction);
        EXPECT_EQ (f.names().joinIntoString (""), s.expected);
    }

    EXPECT_EQ (f.host.history.getUndoDescription(), "move fx");
    ASSERT_TRUE (f.host.history.undo());
    EXPECT_EQ (f.names().joinIntoString (""), "abc");
    ASSERT_TRUE (f.host.history.undo());
    EXPECT_EQ (f.names().joinIntoString (""), "bac");

    // Through the buttons, which are laid out at the row's right.
    EXPECT_EQ (rowB.getTopButton().getBounds(), juce::Rectangle<int> (260, 0, 20, 10));
    EXPECT_EQ (rowB.getBottomButton().getBounds(), juce::Rectangle<int> (260, 10, 20, 10));
    EXPECT_EQ (rowB.getDeleteButton().getBounds(), juce::Rectangle<int> (280, 0, 20, 20));
    EXPECT_EQ (rowB.getTypeButton().getBounds(), juce::Rectangle<int> (0, 0, 20, 20));
    EXPECT_EQ (rowB.getNameLabel().getBounds(), juce::Rectangle<int> (20, 0, 60, 20));
    // From "bac", b is at index 0, and moving it down gives "abc"; the click takes effect later,
    // so the order is polled.
    rowB.getBottomButton().triggerClick();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return f.names().joinIntoString ("") == "abc"; }, 2000));
}

TEST (ChainRows, MuteAndSoloButtonsFollowAndFlipTheItem)
{
    RowsFixture f;
    auto* a = f.element (0);
    MuteButton mute (a);
    SoloButton solo (a);
    f.host.add (mute, { 0, 0, 20, 20 });
    f.host.add (solo, { 20, 0, 20, 20 });

    // The power icon lights while the item plays.
    EXPECT_TRUE (mute.getToggleState());
    EXPECT_FALSE (solo.getToggleState());

    MouseGestures (mute).click ({ 10.0f, 10.0f });
    EXPECT_TRUE (a->isMuted());
    EXPECT_FALSE (mute.getToggleState());

    MouseGestures (solo).click ({ 10.0f, 10.0f });
    EXPECT_TRUE (a->isSoloed());
    EXPECT_TRUE (solo.getToggleState());

    // These changes are made on the item, not through the buttons, and they reach the buttons
    // later, so both states are polled.
    a->setMuted (false, true);
    a->setSoloed (false, true);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return mute.getToggleState() && ! solo.getToggleState(); }, 2000));
}
