/*
 * Tests how elements of a multi-effect chain follow the list that holds them, which drags a chain
 * or an element accepts, and where dropped elements land. The Chain helper fills a MultiFXChain
 * with elements from ElementFactory, naming each by one letter, so `names` can read a chain's
 * order back as a comma-joined string. Drops are made either with live elements gathered by `drag`
 * or with an XmlPayload carrying one element's written XML. Each drop runs inside a history
 * transaction so that a single undo restores the starting order.
 */
#include "chain/MultiFXChain.h"
#include "chain/MultiFXChainElementFactory.h"
#include "chain/XmlDragSource.h"
#include "model/SimpleTaggedItem.h"
#include "model/ZELKHistory.h"

#include <gtest/gtest.h>

namespace
{
struct Element : MultiFXChainElement
{
    Element() : MultiFXChainElement (0) {}

    static constexpr const char* xmlClassName = "TestElement";
    juce::String getXmlClassName() const override { return xmlClassName; }
};

struct ElementFactory : MultiFXChainElementFactory
{
    ElementFactory() : MultiFXChainElementFactory ("test element") {}
    // Each call makes a new default Element; Chain releases it and passes it to the chain through
    // moveTo.
    std::unique_ptr<XmlAbleFactoryProduct> createProduct() override { return std::make_unique<Element>(); }
};

/** A dragged payload carrying one element's XML, as a copy being dropped. */
struct XmlPayload : XmlDragSource,
                    DraggableObject
{
    explicit XmlPayload (juce::XmlElement e) : xml (std::move (e)) {}

    const juce::XmlElement* getXmlFor (const juce::String& tagName) const override
    {
        // Answers only for the tag the payload was written with, so a receiver asking about
        // another kind gets nullptr.
        return xml.hasTagName (tagName) ? &xml : nullptr;
    }

    juce::XmlElement xml;
};

// A chain built from "abcd" reads "a,b,c,d"; an empty list gives an empty string.
juce::String names (const List& list)
{
    juce::StringArray result;

    for (int i = 0; i < list.getNumItems(); ++i)
        result.add (list.getItem (i)->getName());

    return result.joinIntoString (",");
}

/** A chain of elements named by the letters given, made by the factory. */
struct Chain
{
    // The factory is added before any element is made. Each element is appended with moveTo at -1
    // and without an undo step, so building a chain leaves nothing in the history.
    Chain (ZELKHistory& history, ElementFactory& factory, const char* letters) : chain (&history)
    {
        chain.addFactory (&factory);

        for (auto* c = letters; *c != 0; ++c)
        {
            auto made = factory.create();
            // release gives up the unique_ptr's hold; the raw element then goes to the chain
            // through moveTo below.
            auto* e = dynamic_cast<Element*> (made.release());
            e->setName (juce::String::charToString ((juce::juce_wchar) *c));
            static_cast<ListItem*> (e)->moveTo (&chain, -1, false, nullptr);
        }
    }

    MultiFXChainElement* operator[] (int index) const { return chain.getTyped (index); }

    MultiFXChain chain;
};

// Upcasts each element to DraggableObject so it can be handed to isInterestedInDraggedObjects or
// draggedObjectsDropped.
juce::Array<DraggableObject*> drag (std::initializer_list<MultiFXChainElement*> elements)
{
    juce::Array<DraggableObject*> objects;

    for (auto* e : elements)
        objects.add (e);

    return objects;
}
} // namespace

TEST (MultiFXChain, ParentChainFollowsTheListThatHoldsTheElement)
{
    ZELKHistory history;
    ElementFactory factory;
    Chain f (history, factory, "ab");
    auto* a = f[0];
    EXPECT_EQ (a->getParentChain(), &f.chain);
    EXPECT_EQ (a->getMuteSoloSet(), &f.chain);

    // Another kind of list holds it but is no chain.
    AudioItemList plain (&history);
    // In a plain AudioItemList the mute/solo set follows the holding list, even though there is no
    // parent chain.
    static_cast<ListItem*> (a)->moveTo (&plain, -1, false, nullptr);
    EXPECT_EQ (a->getParentChain(), nullptr);
    EXPECT_EQ (a->getMuteSoloSet(), &plain);

    static_cast<ListItem*> (a)->moveTo (&f.chain, 0, false, nullptr);
    EXPECT_EQ (a->getParentChain(), &f.chain);

    // Trashed: no parent chain and no group; undone: back in the chain.
    a->trash (true, &history);
    EXPECT_EQ (a->getParentChain(), nullptr);
    EXPECT_EQ (a->getMuteSoloSet(), nullptr);
    history.undo();
    EXPECT_EQ (a->getParentChain(), &f.chain);
    EXPECT_EQ (names (f.chain), "a,b");
}

TEST (MultiFXChain, AnItemOfAnotherKindStaysInItsOwnList)
{
    // An AudioItem that is not a MultiFXChainElement, so a chain must refuse it.
    struct Plain : AudioItem
    {
        juce::String getXmlClassName() const override { return "Plain"; }
        void prepare (double, int) override {}
        void release() override {}
    };

    ZELKHistory history;
    ElementFactory factory;
    Chain typed (history, factory, "ab");
    AudioItemList plainList;
    auto* plain = new Plain();
    static_cast<ListItem*> (plain)->moveTo (&plainList, -1, false, nullptr);
    ASSERT_EQ (plainList.getNumItems(), 1);

    // Directly and as an undoable step: refused, still owned by its list.
    for (bool undoable : { false, true })
    {
        static_cast<ListItem*> (plain)->moveTo (&typed.chain, 0, undoable, &history);
        EXPECT_EQ (plainList.getNumItems(), 1);
        EXPECT_EQ (plainList.indexOf (plain), 0);
        EXPECT_EQ (names (typed.chain), "a,b");
    }

    // Even the undoable attempt recorded no step, because the move was refused.
    EXPECT_FALSE (history.canUndo());
}

TEST (MultiFXChain, DroppedElementsGoToTheClampedDropPosition)
{
    struct Case
    {
        const char* dragged; // letters of "abcd" in the chain, "x" from another chain
        int index;
        bool ontoElement; // dropped on element "b" rather than on the chain
        const char* expected;
    };

    // Indices count in the chain as it stands before the drop. "a" at 3 lands before "d", giving
    // b,c,a,d. The indices -5 and 99 clamp to the front and the end. Several dragged elements keep
    // their dragged order: "ca" at 1 gives c,a,b,d.
    const Case cases[] = {
        { "x", 2, false, "a,b,x,c,d" }, { "x", -5, false, "x,a,b,c,d" }, { "x", 99, false, "a,b,c,d,x" },
        { "x", 99, true, "a,b,c,d,x" }, { "d", 0, false, "d,a,b,c" },    { "a", 3, false, "b,c,a,d" },
        { "ca", 1, true, "c,a,b,d" },   { "ad", 4, false, "b,c,a,d" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dragged) + " at " + juce::String (c.index));
        ZELKHistory history;
        ElementFactory factory;
        Chain f (history, factory, "abcd");
        Chain other (history, factory, "x");

        juce::Array<DraggableObject*> objects;

        for (auto* letter = c.dragged; *letter != 0; ++letter)
            objects.add (*letter == 'x' ? other[0] : f[*letter - 'a']);

        // Dropping live elements onto "b" leaves "b" in place and inserts at the index. An XML
        // copy dropped on an element replaces that element instead.
        VirtualDragAndDropTarget* target = c.ontoElement ? static_cast<VirtualDragAndDropTarget*> (f[1])
                                                         : static_cast<VirtualDragAndDropTarget*> (&f.chain);
        // One transaction spans the drop, so the undo below also returns "x" to the other chain.
        history.beginNewTransaction ("drop");
        ASSERT_TRUE (target->isInterestedInDraggedObjects (objects));
        target->draggedObjectsDropped (objects, c.index, &history);
        EXPECT_EQ (names (f.chain), c.expected);

        for (int i = 0; i < f.chain.getNumItems(); ++i)
            EXPECT_EQ (f[i]->getParentChain(), &f.chain);

        // The whole drop is one undo step.
        history.undo();
        EXPECT_EQ (names (f.chain), "a,b,c,d");
        EXPECT_EQ (names (other.chain), "x");
    }
}

TEST (MultiFXChain, WhatAnElementAndAChainAreInterestedIn)
{
    ZELKHistory history;
    ElementFactory factory;
    Chain f (history, factory, "ab");

    // An element the chain does not own and nobody lists cannot be handed to
    // it: the chain would delete an object someone else owns.
    Element loose;
    // A loose element is in no list, so neither the chain nor its element accepts it.
    EXPECT_FALSE (f.chain.isInterestedInDraggedObjects (drag ({ &loose })));
    EXPECT_FALSE (f[0]->isInterestedInDraggedObjects (drag ({ &loose })));

    // A locked element stays in the list that holds it.
    Chain other (history, factory, "x");
    other[0]->locked.setValue (1.0);
    EXPECT_FALSE (f.chain.isInterestedInDraggedObjects (drag ({ other[0] })));
    // The drop is attempted anyway, to show a refused drop leaves the locked element where it was.
    f.chain.draggedObjectsDropped (drag ({ other[0] }), 0, &history);
    EXPECT_EQ (names (other.chain), "x");
    other[0]->locked.setValue (0.0);
    // Once unlocked, the element is accepted, here through an element of the chain rather than the
    // chain itself.
    EXPECT_TRUE (f[0]->isInterestedInDraggedObjects (drag ({ other[0] })));

    // Without a chain an element takes only what it accepts itself.
    EXPECT_FALSE (other[0]->isInterestedInDraggedObjects ({}));
    Element single;
    // A chainless element refuses a live element from a chain but takes the XML payload below.
    EXPECT_FALSE (single.isInterestedInDraggedObjects (drag ({ f[0] })));

    juce::XmlElement parent ("root");
    f[0]->writeXml (parent, 0);
    XmlPayload payload (*parent.getFirstChildElement());
    EXPECT_TRUE (single.isInterestedInDraggedObjects ({ &payload }));

    // A read-only chain takes no drops, directly or through its elements.
    struct ReadOnlyChain : MultiFXChain
    {
        bool isReadOnly() const override { return true; }
    };
    EXPECT_FALSE (f.chain.isReadOnly());
    ReadOnlyChain fixed;
    static_cast<ListItem*> (other[0])->moveTo (&fixed, -1, false, nullptr);
    auto* held = fixed.getTyped (0);
    EXPECT_FALSE (fixed.isInterestedInDraggedObjects (drag ({ f[0] })));
    EXPECT_FALSE (held->isInterestedInDraggedObjects (drag ({ f[0] })));
    // The element stays where it is and nothing is added to the read-only chain.
    fixed.draggedObjectsDropped (drag ({ f[0] }), 0, &history);
    EXPECT_EQ (fixed.getNumItems(), 1);
}

TEST (AudioItem, ReplacingByADroppedCopyGivesItAFreshId)
{
    ZELKHistory history;
    ElementFactory factory;
    Chain f (history, factory, "ab");
    auto* b = f[1];
    // A non-default dry value shows that the copy's parameters come through the written XML.
    b->dry.setValue (0.75);

    // A copy of "b" is dropped onto "a": "a" goes, the copy joins the chain.
    juce::XmlElement parent ("root");
    b->writeXml (parent, 0);
    XmlPayload payload (*parent.getFirstChildElement());

    history.beginNewTransaction ("drop");
    // The payload dropped on "a" replaces it. The undo description is "replace" plus the replaced
    // element's name.
    f[0]->draggedObjectsDropped ({ &payload }, 0, &history);
    ASSERT_EQ (names (f.chain), "b,b");
    auto* copy = f[1];
    EXPECT_NE (copy, b);
    // The copy gets its own id rather than sharing the id written in the XML.
    EXPECT_NE (copy->getId(), b->getId());
    EXPECT_DOUBLE_EQ (copy->dry.getValue(), 0.75);
    EXPECT_EQ (copy->getParentChain(), &f.chain);
    EXPECT_EQ (history.getUndoDescription(), "replace a");

    history.undo();
    EXPECT_EQ (names (f.chain), "a,b");
}

TEST (AudioItem, MatchesTheTaggedItemOfItsIdAndKind)
{
    Element e;
    const auto id = e.getId().toString();

    // The tagged item's name plays no part; only id and kind are compared.
    EXPECT_TRUE (e.matchesTag (SimpleTaggedItem (id, "TestElement", "any name")));
    EXPECT_FALSE (e.matchesTag (SimpleTaggedItem (id, "otherelement", "")));
    // A freshly made Uuid gives a different id, so the tag does not match even with a matching
    // kind.
    EXPECT_FALSE (e.matchesTag (SimpleTaggedItem (juce::Uuid().toString(), "testelement", "")));
    EXPECT_TRUE (e.createTaggedItem()->sameAs (SimpleTaggedItem (id, "testelement", "")));
}
