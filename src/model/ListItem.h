#pragma once

#include "model/NamableObject.h"
#include "model/Object.h"
#include "model/VirtualDragAndDropTarget.h"

#include <juce_events/juce_events.h>

class List;
class ZELKHistory;

/** Something kept in a List. An item belongs to the list that holds it and
    moves between lists with moveTo(); being deleted is moving into the
    history's trash, so undo can bring back the same object with the same id
    and state.

    The move, as the hooks see it (direct path):
      listChanging (target)       only when the list changes
      list.removeItem, target.insertItem (index counted without the item)
      listChanged (target)
      wasTrashed (...)            only when the target is a trash list
    Moving an item to the place it already has changes nothing and calls no
    hook. Message thread (under the process lock for lists the audio thread
    uses). */
class ListItem : public virtual Object,
                 public virtual NamableObject,
                 public virtual juce::ChangeBroadcaster,
                 public virtual VirtualDragAndDropTarget
{
public:
    ListItem() = default;
    /** Leaves the list that still holds it, so the list never keeps a dead item. */
    ~ListItem() override;

    /** A fixed item is not meant to be moved by the user. */
    virtual bool isFixed() const { return false; }
    /** Called after the item has moved into newList (null: into no list). */
    virtual void listChanged (List* /*newList*/) {}
    /** Moves the item to the end of the history's trash: history, or else the
        item's own history (not its list's); without either nothing happens. */
    virtual void trash (bool undoable, ZELKHistory* history);
    /** Called after the item has moved into a trash list. */
    virtual void wasTrashed (bool /*undoable*/, ZELKHistory*) {}
    /** Called before an undoable move into a trash list. */
    virtual void willBeTrashed (ZELKHistory*) {}
    virtual bool canBeRemoved() const { return true; }
    virtual void showItemMenu (const juce::MouseEvent&) {}
    /** A new view of the item, or null. */
    virtual std::unique_ptr<juce::Component> createComponent() { return nullptr; }
    /** Called before the item leaves its list for newList. */
    virtual void listChanging (List* /*newList*/) {}
    virtual void setHistory (ZELKHistory* newHistory);
    /** The item's own history, else its list's, else null. */
    virtual ZELKHistory* getHistory();

    /** The list that holds the item, or null. Kept by the lists themselves,
        however the item got in. */
    List* getList() const;

    /** Moves the item into targetList at index (counted without the item; a
        negative or too large index means the end). With undoable set and a
        history (the given one, or else the item's own) the move is one
        undoable action performed by that history; otherwise it happens
        directly. A null target takes the item out of every list and leaves
        it to the caller; an undoable move parks it in the trash instead, where
        undo and redo can find it. */
    void moveTo (List* targetList, int index, bool undoable, ZELKHistory* history);

private:
    void moveDirectly (List* targetList, int index, bool undoable, ZELKHistory* history);

    juce::WeakReference<List> list;
    juce::WeakReference<ZELKHistory> ownHistory;

    friend class MoveListItem;
    // Lists keep the back link of the items they hold.
    template <class>
    friend class OwnedList;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ListItem)
    JUCE_DECLARE_NON_COPYABLE (ListItem)
};
