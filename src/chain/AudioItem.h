#pragma once

#include "chain/MuteSoloItem.h"
#include "model/DraggableObject.h"
#include "model/LockSource.h"
#include "model/SimpleNamableObject.h"
#include "model/TaggedItemHandler.h"
#include "model/TaggedItemSource.h"
#include "model/XmlAbleFactory.h"
#include "model/XmlAbleListItem.h"
#include "params/OnOffParameter.h"

class AudioItemList;
class List;
class TaggedItemBase;

/** Anything that takes part in audio processing and can be shown, named,
    locked, muted, soloed, stored and kept in a list of items (the effect
    element is one). The processing entry points are declared here; the
    list-editing operations the editor offers (remove, duplicate, replace by
    drop) are built as undo transactions. Message thread. */
class AudioItem : public MuteSoloItem,
                  public XmlAbleListItem,
                  public TaggedItemSource,
                  public TaggedItemHandler,
                  public LockSource,
                  public virtual XmlAbleFactoryProduct,
                  public virtual SimpleNamableObject,
                  public virtual juce::ChangeBroadcaster,
                  public virtual DraggableObject
{
public:
    AudioItem();
    ~AudioItem() override;

    static constexpr const char* xmlClassName = "AudioItem";
    juce::String getXmlClassName() const override { return xmlClassName; }

    juce::String getName() const override { return SimpleNamableObject::getName(); }
    using SimpleNamableObject::setName;
    void setName (const juce::String& newName) override { SimpleNamableObject::setName (newName); }
    bool wantsNameEdit() const override { return SimpleNamableObject::wantsNameEdit(); }

    /** "muted", "soloed", "name", "id". */
    void writeXmlAttributes (juce::XmlElement& element, int flags) override;
    /** Flags, name (kept when missing) and, only for flags 0 or 2, the id. */
    void readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager) override;

    /** A trash list or none clears the parent list; an audio item list
        becomes it, and the item's group follows the list. */
    virtual void setParentList (List* list);
    AudioItemList* getParentList() const;
    virtual void setUndoManager (juce::UndoManager*) {}
    virtual void forward() { release(); }

    juce::CriticalSection& getLock() override { return itemLock; }

    virtual void prepare (double sampleRate, int blockSize) = 0;
    virtual void release() = 0;

    juce::String getIconName() const override { return "star"; }

    /** The item menu ("remove", "duplicate") for an item in a list, built
        apart from showing it; ids are the ItemMenuIds. */
    enum ItemMenuIds
    {
        removeItemId = 1,
        duplicateItemId = 2
    };
    juce::PopupMenu buildItemMenu();
    /** Applies a chosen item-menu id as one named undo transaction. */
    void handleItemMenuResult (int chosenId);
    void showItemMenu (const juce::MouseEvent&) override;

    /** Makes a copy from the item's XML through the list, with a fresh id,
        appended undoably and named after the item plus " copy". */
    virtual AudioItem* duplicate (AudioItemList* list, juce::UndoManager* undoManager);

    /** The payload that stands for this item in a drag: its id as the tag,
        its type name as the location, and its name. */
    virtual std::unique_ptr<TaggedItemBase> createTaggedItem() const;
    /** Whether a tagged item stands for this item (the comparison of tagged
        items: the same id, the same kind in any letter case). */
    virtual bool matchesTag (const TaggedItemBase& tagged) const;

    /** Whether the drag source carries XML for this item's kind. */
    virtual bool canAccept (DraggableObject* source) const;
    /** Replaces this item by the dropped one, as one undo transaction. The
        newcomer gets an id of its own: the dropped XML may be a copy of an
        item that still exists. */
    virtual AudioItem* itemDropped (DraggableObject* source);

    virtual bool isEnabled() const { return enabled; }
    bool canBeRemoved() const override { return locked.getValue() == 0.0; }

    void listChanged (List* newList) override;

    OnOffParameter locked { "locked", false };

protected:
    ZELKHistory* findHistory (juce::UndoManager* undoManager);

private:
    juce::CriticalSection itemLock;
    bool enabled = true;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioItem)
};
