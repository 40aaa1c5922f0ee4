/*
 * Tests how a ParameterList stores, looks up, releases and deletes its parameters. CountingList
 * builds three parameters and counts the change messages it hears. childNames flattens an
 * element's children into a comma list, so a single string comparison can check the order of what
 * was written. The cases cover an XML round trip, choosing among several "parameters" elements,
 * key lookup when two parameters share a key, clear() handing ownership back to the caller, and
 * the list deleting its parameters when destroyed.
 */
#include "params/ParameterList.h"
#include "params/SimpleParameter.h"
#include "support/TestListItem.h"

#include <gtest/gtest.h>

namespace
{
/** A list of parameters "a", "b", "c" (range 0..10) that counts the change
    messages it hears from them. */
struct CountingList : ParameterList
{
    // Each parameter starts at its default of 1.0, which is the unchanged value the element-choice
    // test expects for a parameter that finds no element.
    explicit CountingList (const juce::String& name) : ParameterList (name)
    {
        for (auto n : { "a", "b", "c" })
            addParameter (new SimpleParameter (n, 0.0, 10.0, 1.0));
    }

    // The list is registered as a change listener on every parameter it holds, so each dispatched
    // change from any of them adds one here.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++heard; }

    // The static_cast holds only because the constructor adds nothing but SimpleParameters, and
    // the index must be 0, 1 or 2.
    SimpleParameter& at (int index) const { return *static_cast<SimpleParameter*> (getParameter (index)); }

    int heard = 0;
};

// A child without a "name" attribute adds an empty entry, so "c,,a" would still show that one
// child was there.
juce::String childNames (const juce::XmlElement& element)
{
    juce::StringArray names;

    for (auto* child : element.getChildIterator())
        names.add (child->getStringAttribute ("name"));

    return names.joinIntoString (",");
}
} // namespace

TEST (ParameterList, WritesLastFirstAndReadsEachParameterFromItsOwnElement)
{
    CountingList stored ("eq");
    stored.at (0).setValue (2.0);
    stored.at (1).setValue (3.0);
    stored.at (2).setValue (4.0);

    juce::XmlElement document ("document");
    // Writing appends a single "parameters" child to the document, which carries the list's name.
    stored.writeXml (document, 0);
    auto* element = document.getChildByName ("parameters");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("name"), "eq");
    EXPECT_EQ (childNames (*element), "c,b,a");

    CountingList restored ("eq");
    // The read starts from the parent document, not from the element, so the list must find its
    // own "parameters" child again; each parameter then finds its element by name, so the reversed
    // order does not matter.
    restored.readXml (document, 0, nullptr);
    EXPECT_EQ (restored.at (0).getValue(), 2.0);
    EXPECT_EQ (restored.at (1).getValue(), 3.0);
    EXPECT_EQ (restored.at (2).getValue(), 4.0);
}

TEST (ParameterList, ChoosesTheParametersElementByName)
{
    // Each document holds "parameters" children in order; the value in each
    // tells which one the list named "y" must read.
    struct Case
    {
        std::initializer_list<const char*> names; // nullptr: no "name" attribute
        double expected;
    };

    const Case cases[] = {
        { { "x", "y" }, 2.0 },     // the one named after the list
        { { nullptr, "y" }, 1.0 }, // an unnamed one serves every list
        { { "y", nullptr }, 1.0 }, // unless a named one comes first
        { { "x" }, 9.0 },          // none fits: the parent itself
    };

    for (const auto& c : cases)
    {
        juce::XmlElement document ("document");
        // The "parameters" children hold 1.0, 2.0 and so on in document order, so the expected
        // value names the element that was read; for { nullptr, "y" } the unnamed first child
        // holds 1.0 and wins.
        double value = 1.0;

        for (auto* name : c.names)
        {
            auto* element = document.createNewChildElement ("parameters");

            if (name != nullptr)
                element->setAttribute ("name", name);

            auto* p = element->createNewChildElement ("parameter");
            p->setAttribute ("name", "b");
            p->setAttribute ("value", value++);
        }

        // This direct child is the fallback when no "parameters" element fits, which is why the
        // case with only "x" expects 9.0.
        auto* direct = document.createNewChildElement ("parameter");
        direct->setAttribute ("name", "b");
        direct->setAttribute ("value", 9.0);

        CountingList list ("y");
        list.readXml (document, 0, nullptr);
        EXPECT_EQ (list.at (1).getValue(), c.expected);
        EXPECT_EQ (list.at (0).getValue(), 1.0); // no element: unchanged
    }
}

TEST (ParameterList, KeysMapToTheLaterParameter)
{
    ParameterList list ("keys");
    // The counter listens to the list itself, not to its parameters.
    ChangeCounter changes (list);
    auto* first = new SimpleParameter ("gain", 0.0, 1.0, 0.0);
    auto* second = new SimpleParameter ("other", 0.0, 1.0, 0.0);
    auto* named = new SimpleParameter ("x", 0.0, 1.0, 0.0);
    named->setDisplayName ("shown");

    list.addParameter (first, "gain");
    // Both are registered under the key "gain", and the lookup resolves to the one added later.
    list.addParameter (second, "gain");
    // Inserting at index 0 shifts the other two down, so "gain" now sits at indices 1 and 2.
    list.insertParameter (0, named);

    EXPECT_EQ (list.getNumParameters(), 3);
    EXPECT_EQ (list.findParameter ("gain"), second);
    EXPECT_EQ (list.getParameter (0), named);
    // With no key given, the key comes from the display name, not from the parameter's name "x".
    EXPECT_EQ (list.getKey (0), "shown");
    EXPECT_EQ (list.getKey (2), "gain");
    EXPECT_EQ (list.copyParameters(), juce::Array<Parameter*> ({ named, first, second }));
    EXPECT_EQ (changes.flush(), 1); // coalesced: adding sends change messages
}

TEST (ParameterList, ClearLetsGoWithoutDeletingAndStopsListening)
{
    auto list = std::make_unique<CountingList> ("held");
    std::vector<std::unique_ptr<Parameter>> owned; // the owner that clear() leaves them to

    // copyParameters returns raw pointers; the vector takes ownership so the parameters are freed
    // at the end of the test, after the list has let go of them.
    for (auto* p : list->copyParameters())
        owned.emplace_back (p);

    auto& kept = *owned[1];
    kept.setValue (5.0);
    // Dispatching delivers the queued change message at once, so heard can be checked without a
    // message loop.
    kept.dispatchPendingMessages();
    EXPECT_EQ (list->heard, 1);

    list->clear();
    EXPECT_EQ (list->getNumParameters(), 0);
    EXPECT_EQ (list->findParameter ("b"), nullptr);

    kept.setValue (6.0);
    kept.dispatchPendingMessages();
    // Still 1: clear() also removed the list as a listener.
    EXPECT_EQ (list->heard, 1);

    // The parameters outlive the list and keep broadcasting safely.
    list.reset();
    kept.setValue (7.0);
    kept.dispatchPendingMessages();
    EXPECT_EQ (kept.getValue(), 7.0);
}

TEST (ParameterList, DestructionDeletesItsParameters)
{
    struct Watched : SimpleParameter
    {
        Watched (const juce::String& n, juce::StringArray& j) : SimpleParameter (n, 0.0, 1.0, 0.0), journal (j) {}
        // Each destructor logs its name, which records the order of deletion.
        ~Watched() override { journal.add (getName()); }
        juce::StringArray& journal;
    };

    juce::StringArray journal;
    {
        ParameterList list ("owner");
        for (auto n : { "a", "b", "c" })
            list.addParameter (new Watched (n, journal));
    }
    // Deleted in the reverse of the order added.
    EXPECT_EQ (journal.joinIntoString (","), "c,b,a");
}
