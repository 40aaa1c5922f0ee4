#pragma once

#include "chain/AudioItemList.h"
#include "chain/MultiFXChainElement.h"

/** An ordered chain of effect elements, each meant to process the output of
    the one before. The product processes its one element directly and builds
    no chain; the chain editor and its drops work on this class.

    Dropping elements moves them into the chain at the drop position as
    undoable list moves, so a drop is undone like any other move. Only
    elements some list holds can come in: the chain deletes its items, and an
    element held by no list belongs to someone who would delete it too.
    Message thread, under the process lock while the audio thread uses the
    chain (the editor takes it, see findLockSource). */
class MultiFXChain : public TypedAudioItemList<MultiFXChainElement>
{
public:
    using TypedAudioItemList<MultiFXChainElement>::TypedAudioItemList;
    ~MultiFXChain() override = default;

    static constexpr const char* xmlClassName = "MultiFXChain";
    juce::String getXmlClassName() const override { return xmlClassName; }

    /** The dragged elements a drop would move here, in drag order: each one
        already in this chain, or held by another list that lets it go
        (not the trash, not while locked). None for a read-only chain. */
    juce::Array<MultiFXChainElement*> findDroppableElements (const juce::Array<DraggableObject*>& objects) const;

    /** Interested when a drop would move at least one element here. */
    bool isInterestedInDraggedObjects (const juce::Array<DraggableObject*>& objects) override;
    /** Moves the droppable elements, in drag order, to index (a position in
        the chain as it stands, clamped to 0 ... size), undoably through
        undoHistory, else the chain's own. */
    void draggedObjectsDropped (const juce::Array<DraggableObject*>& objects, int index,
                                ZELKHistory* undoHistory) override;

    JUCE_DECLARE_NON_COPYABLE (MultiFXChain)
};
