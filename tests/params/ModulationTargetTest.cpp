/*
 * Tests a parameter as a modulation target: writing and reading its "modulations" child, adding
 * and removing connections with and without a history, refusals and blocked pairs, and queries for
 * accepting sources and finding connections. ModulationFixture ties a SimpleParameter to a context
 * of three sources, which also serves as its only provider; its history is used only where a test
 * passes it in. storedParameter builds a parameter element by hand, with one connection per given
 * source id and a "source" child named "from preset" in each. Read flags matter: with 1, a stored
 * connection naming an unknown source id gets a new source made from that child.
 */
#include "params/SimpleParameter.h"
#include "support/TestModulation.h"

#include <gtest/gtest.h>

namespace
{
struct ModulationFixture
{
    ModulationFixture()
    {
        target.setContext (&context);
        target.addProvider (&context);
    }

    ZELKHistory history;
    TestContext context { "lfos", 3 };
    SimpleParameter target { "cutoff", 0.0, 10.0, 1.0 };
    // Shortcut to the context's i-th source.
    TestSource* source (int i) { return context.sources[i]; }
};

/** A stored parameter element (generic form) whose "modulations" child names
    the given sources. */
std::unique_ptr<juce::XmlElement> storedParameter (std::initializer_list<const char*> sourceIds)
{
    auto document = std::make_unique<juce::XmlElement> ("document");
    auto* element = document->createNewChildElement ("parameter");
    element->setAttribute ("name", "cutoff");
    // A stored value of 7 lets tests check the value is still read when no connections can be
    // made.
    element->setAttribute ("value", 7.0);
    auto* list = element->createNewChildElement ("modulations");

    for (auto* id : sourceIds)
    {
        auto* connection = list->createNewChildElement ("connection");
        connection->setAttribute ("sourceid", id);
        connection->createNewChildElement ("source")->setAttribute ("name", "from preset");
    }

    return document;
}
} // namespace

TEST (ModulationTarget, EveryWrittenParameterHasAnEmptyModulationsChild)
{
    ModulationFixture f; // a context with sources, but nothing connected
    SimpleParameter plain ("gain", 0.0, 1.0, 0.5);

    // Both the plain parameter and the one with a context write an empty "modulations" child,
    // through writeXml and through writeParameterXml alike.
    for (auto* p : { &plain, static_cast<SimpleParameter*> (&f.target) })
    {
        juce::XmlElement parent ("parent");
        p->writeXml (parent, 0);
        p->writeParameterXml (parent, 0);

        ASSERT_EQ (parent.getNumChildElements(), 2);
        for (auto* element : parent.getChildIterator())
        {
            auto* modulations = element->getChildByName ("modulations");
            ASSERT_NE (modulations, nullptr) << element->toString();
            EXPECT_EQ (modulations->getNumChildElements(), 0);
        }
    }
}

TEST (ModulationTarget, StoredConnectionsWithoutProvidersConnectNothing)
{
    for (const int flags : { 0, 1 })
    {
        TestContext context ("lfos", 1);
        const auto existingId = context.sources[0]->getSourceId();
        // One id belongs to an existing source, "0123" to none.
        auto document = storedParameter ({ existingId.toRawUTF8(), "0123" });

        // No context at all, and a context without providers.
        SimpleParameter bare ("cutoff", 0.0, 10.0, 1.0), contextOnly ("cutoff", 0.0, 10.0, 1.0);
        contextOnly.setContext (&context);

        for (auto* p : { &bare, &contextOnly })
        {
            p->readXml (*document, flags, nullptr);
            // The value is read even though no connection can be made.
            EXPECT_EQ (p->getValue(), 7.0);
            EXPECT_TRUE (p->getModulations().isEmpty());
        }

        EXPECT_EQ (context.getConnections().getNumItems(), 0);
        // Even with flags 1, nothing is re-created without a provider.
        EXPECT_EQ (context.sources.size(), 1); // nothing re-created either
    }
}

TEST (ModulationTarget, ConnectionsRoundTripThroughTheModulationsElement)
{
    ModulationFixture f;
    // Source 2 is connected at index 0, source 0 at index 1, and only the first of these gets
    // amount 0.8.
    ASSERT_TRUE (f.target.addModulation (f.source (2), 0, nullptr));
    ASSERT_TRUE (f.target.addModulation (f.source (0), 1, nullptr));
    static_cast<TestConnection*> (f.target.findConnection (f.source (2), 0))->amount = 0.8;

    juce::XmlElement document ("document");
    f.target.writeXml (document, 0);
    auto* stored = document.getChildByName ("parameter")->getChildByName ("modulations");
    ASSERT_EQ (stored->getNumChildElements(), 2);
    // The first stored connection is source 0's, although source 2 was connected first.
    EXPECT_EQ (stored->getChildElement (0)->getStringAttribute ("sourceid"), f.source (0)->getSourceId());

    // Reading drops the current connections, then connects what is stored.
    f.target.readXml (document, 0, nullptr);
    ASSERT_EQ (f.target.getModulations().size(), 2);
    auto* restored = dynamic_cast<TestConnection*> (f.target.findConnection (f.source (2), 0));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->amount, 0.8);
    EXPECT_NE (f.target.findConnection (f.source (0), 1), nullptr);
    // Exactly two connections remain in the context: reading replaced the old ones instead of
    // adding to them.
    EXPECT_EQ (f.context.getConnections().getNumItems(), 2);

    // A preset brings its own sources: they are made anew.
    auto preset = storedParameter ({ "unknown id" });
    // Flags 1 with an unknown id: a fourth source named from the stored "source" child is made and
    // becomes the only connection.
    f.target.readXml (*preset, 1, nullptr);
    ASSERT_EQ (f.context.sources.size(), 4);
    EXPECT_EQ (f.context.sources[3]->getName(), "from preset");
    ASSERT_EQ (f.target.getModulations().size(), 1);
    EXPECT_EQ (f.target.getModulations()[0]->getSource(), f.context.sources[3]);
}

TEST (ModulationTarget, AddModulationIsUndoableAndKeepsTheConnection)
{
    ModulationFixture f;
    f.history.beginNewTransaction ("add modulation");
    ASSERT_TRUE (f.target.addModulation (f.source (1), 0, &f.history));
    auto* connection = f.target.findConnection (f.source (1), -1);
    ASSERT_NE (connection, nullptr);
    // The connection list holds just this one connection.
    EXPECT_EQ (f.target.getModulations(), juce::Array<ModulationConnection*> ({ connection }));

    // The same pair at the same index is not connected twice.
    EXPECT_FALSE (f.target.addModulation (f.source (1), 0, &f.history));
    EXPECT_EQ (f.context.getConnections().getNumItems(), 1);

    ASSERT_TRUE (f.history.undo());
    EXPECT_TRUE (f.target.getModulations().isEmpty());
    EXPECT_EQ (f.context.getConnections().getNumItems(), 0);
    // Undo moves the connection to the history's trash, so redo can put back the same object.
    EXPECT_EQ (f.history.getTrash().indexOf (connection), 0);

    ASSERT_TRUE (f.history.redo());
    EXPECT_EQ (f.target.findConnection (f.source (1), 0), connection);

    // Removing through a history trashes, and undo brings the same one back.
    f.history.beginNewTransaction ("load");
    // Runs in its own "load" transaction, so one undo restores what was removed.
    f.target.removeAllModulations (&f.history);
    EXPECT_TRUE (f.target.getModulations().isEmpty());
    ASSERT_TRUE (f.history.undo());
    EXPECT_EQ (f.target.getModulations()[0], connection);
}

TEST (ModulationTarget, RefusedOrForbiddenConnectionsLeaveNothing)
{
    ModulationFixture f;

    // A source that makes no connection rolls back the step begun for it.
    f.history.beginNewTransaction ("add modulation");
    // The value change is part of the same transaction as the refused connection.
    f.target.setValue (4.0, &f.history, {});
    f.source (0)->refuses = true;
    EXPECT_FALSE (f.target.addModulation (f.source (0), 0, &f.history));
    // The value is back at its default of 1, not 4: the refused connection rolled back the whole
    // transaction.
    EXPECT_EQ (f.target.getValue(), 1.0);

    // A pair the context forbids is not connected.
    f.context.blocked.add (f.source (1));
    // The context lists this source as blocked, so it is refused before any connection is made.
    EXPECT_FALSE (f.target.addModulation (f.source (1), 0, &f.history));
    EXPECT_EQ (f.context.getConnections().getNumItems(), 0);

    SimpleParameter noContext ("x", 0.0, 1.0, 0.0);
    // Without a context nothing can be connected.
    EXPECT_FALSE (noContext.addModulation (f.source (2), 0, nullptr));
    EXPECT_EQ (noContext.findConnection (f.source (2), -1), nullptr);
}

TEST (ModulationTarget, AcceptingSources)
{
    ModulationFixture f;
    auto* ok = f.source (0);
    auto* blocked = f.source (1);
    f.context.blocked.add (blocked);

    struct Case
    {
        juce::Array<ModulationSource*> sources;
        bool all, expected;
    };

    // An empty list is accepted only when all must pass; with one allowed and one blocked source,
    // all fails and any passes.
    for (const auto& c :
         { Case { {}, true, true }, Case { {}, false, false }, Case { { ok, blocked }, true, false },
           Case { { ok, blocked }, false, true }, Case { { ok }, true, true }, Case { { blocked }, false, false } })
        EXPECT_EQ (f.target.canAcceptSources (c.sources, c.all), c.expected)
            << c.sources.size() << " sources, all " << c.all;

    SimpleParameter noContext ("x", 0.0, 1.0, 0.0);
    // Without a context no source is accepted.
    EXPECT_FALSE (noContext.canAcceptSource (ok));
}

TEST (ModulationTarget, FindConnectionMatchesIndexUnlessAnyIsAsked)
{
    ModulationFixture f;
    SimpleParameter other ("other", 0.0, 1.0, 0.0);
    other.setContext (&f.context);

    // The same source drives this target at index 2 and the other target at index 0.
    f.target.addModulation (f.source (0), 2, nullptr);
    other.addModulation (f.source (0), 0, nullptr);

    EXPECT_NE (f.target.findConnection (f.source (0), 2), nullptr);
    // An index of -1 matches a connection at any index.
    EXPECT_NE (f.target.findConnection (f.source (0), -1), nullptr);
    EXPECT_EQ (f.target.findConnection (f.source (0), 0), nullptr); // that one drives the other target
    EXPECT_EQ (f.target.findConnection (f.source (1), -1), nullptr);
}
