/*
 * Tests the modulation connection list against a context with two sources whose connections make
 * rows of a fixed height and count every row they make. It checks that a refresh with nothing
 * changed leaves the list alone, that rows come last connection first with a minimum height, that
 * a refresh over the same connections makes no new rows, and that removing every modulation
 * rebuilds the list once its change message is delivered.
 */
#include "editor/ContextModulationConnectionsListGUI.h"
#include "params/SimpleParameter.h"
#include "support/MessagePump.h"
#include "support/TestModulation.h"

#include <gtest/gtest.h>

namespace
{
/** A connection kind whose rows are `rowHeight` pixels high; it counts the
    rows it makes. */
class RowConnection : public TestConnection
{
public:
    RowConnection (ModulationSource* s, ModulationTarget* t, int i, int h, int& made) :
        TestConnection (s, t, i), height (h), rowsMade (made)
    {
    }

    // Each call bumps the test's counter, so the test can tell a rebuild from a reuse, and names
    // the row after its source so the test can check the order.
    std::unique_ptr<juce::Component> createComponent() override
    {
        ++rowsMade;
        auto row = std::make_unique<juce::Component>();
        row->setName (getSource()->getName());
        row->setSize (10, height);
        return row;
    }

    int height;
    // A reference to a counter in the test's own frame, so the counter must outlive every
    // connection made from this source.
    int& rowsMade;
};

class RowSource : public TestSource
{
public:
    RowSource (const juce::String& name, int h, int& made) : TestSource (name), height (h), rowsMade (made) {}

    std::unique_ptr<ModulationConnection> createConnection (ModulationTarget* target, int index) override
    {
        // Hands its height and counter on, so every connection of this source makes rows of the
        // same height and counts into the same place.
        return std::make_unique<RowConnection> (this, target, index, height, rowsMade);
    }

    int height;
    int& rowsMade;
};
} // namespace

TEST (ContextModulationConnectionsListGUI, ShowsOneRowPerConnectionAndRebuildsOnlyOnChange)
{
    int made = 0;
    TestContext context ("lfos");
    auto* small = new RowSource ("small", 4, made);
    auto* tall = new RowSource ("tall", 30, made);
    context.sources.add (small);
    context.sources.add (tall);
    SimpleParameter p ("cutoff", 0.0, 1.0, 0.5);
    p.setContext (&context);
    p.addProvider (&context);

    ContextModulationConnectionsListGUI list (&context);
    list.setSize (200, 50);
    list.refresh();
    EXPECT_EQ (list.getHeight(), 50); // nothing changed: untouched

    ContextModulationConnectionsListGUI empty (&context);
    EXPECT_EQ (empty.getHeight(), 0);

    ASSERT_TRUE (p.addModulation (small, 0, nullptr));
    ASSERT_TRUE (p.addModulation (tall, 0, nullptr));
    list.refresh();
    // Cleared only after the refresh that built the rows, so the next refresh is counted on its
    // own.
    made = 0;
    list.refresh();
    EXPECT_EQ (made, 0); // the same connections keep their rows

    ASSERT_EQ (list.getNumRows(), 2);
    // The last connection first; a small row still takes 9 pixels.
    EXPECT_EQ (list.getRow (0)->getName(), "tall");
    EXPECT_EQ (list.getRow (0)->getBounds(), juce::Rectangle<int> (0, 0, 200, 30));
    // Rows stack from the top: the tall row ends at y 30, so the short one starts there, and the
    // list's height is 30 + 9 = 39.
    EXPECT_EQ (list.getRow (1)->getBounds(), juce::Rectangle<int> (0, 30, 200, 9));
    EXPECT_EQ (list.getHeight(), 39);

    // A removed connection rebuilds, through the change message.
    p.removeAllModulations (nullptr);
    // The list learns of the removal only through a posted change message, so messages are pumped
    // until the rows are gone or the 2000 ms deadline passes.
    EXPECT_TRUE (MessagePump::runUntil ([&] { return list.getNumRows() == 0; }, 2000));
    EXPECT_EQ (list.getHeight(), 0);
}
