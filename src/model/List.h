#pragma once

#include "model/LockSource.h"
#include "model/VirtualDragAndDropTarget.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

class ListItem;
class ListItemFactory;
class ZELKHistory;

/** An ordered collection of list items that items move into, within and out
    of (see ListItem::moveTo). Deleting is a move into the edit history's
    trash, so an undone deletion brings back the very same object.

    The list sends a change message whenever an item is removed or inserted.
    Lists are changed on the message thread; a list whose items the audio
    thread uses is changed only under the process lock (found by the editor
    with findLockSource). getLock() is the list's own lock, for code that
    holds a list without an editor. */
class List : public virtual juce::ChangeBroadcaster,
             public virtual VirtualDragAndDropTarget,
             public virtual LockSource
{
public:
    // List is a virtual base, so derived classes set the history and the
    // factory in their constructor bodies rather than through this one.
    List() = default;
    ~List() override;

    /** The edit history for undoable operations on this list, or null. */
    virtual ZELKHistory* getHistory();
    /** Ignored when it is the current history or null. */
    virtual void setHistory (ZELKHistory* newHistory);

    virtual int getNumItems() const = 0;
    /** No range check: callers pass valid indices. */
    virtual ListItem* getItem (int index) const = 0;
    /** A read-only list is shown but not edited by the user: it takes no
        drops. No list is, unless it says so. */
    virtual bool isReadOnly() const { return false; }
    virtual ListItem* getLastItem() const { return getNumItems() > 0 ? getItem (getNumItems() - 1) : nullptr; }

    /** Asks the item factory for an item and moves it to the end of this list,
        undoably through history; answers it, or null when none was made. */
    virtual ListItem* createNewItem (ZELKHistory* history);

    /** -1 when absent. */
    virtual int indexOf (const ListItem* item) const;

    juce::CriticalSection& getLock() override { return lock; }

    /** Whether the item may live in this list; a move into a list that
        refuses it leaves the item where it was. Every item, unless a list
        says otherwise. */
    virtual bool acceptsItem (const ListItem&) const { return true; }

    /** Takes the item out without deleting it; the caller now owns it. */
    virtual void removeItem (ListItem* item) = 0;
    /** Puts the item in at index (this list then owns it), unless it is here already. */
    virtual void insertItem (ListItem* item, int index) = 0;

    ListItemFactory* getItemFactory() const noexcept { return itemFactory; }
    void setItemFactory (ListItemFactory* factory) noexcept { itemFactory = factory; }

    juce::SelectedItemSet<ListItem*>& getSelection() noexcept { return selection; }

protected:
    /** Makes weak references to this list null now, before a derived
        destructor deletes the items (which may look at their list). */
    void clearWeakReferences() { masterReference.clear(); }

private:
    ListItemFactory* itemFactory = nullptr;
    juce::SelectedItemSet<ListItem*> selection;
    juce::CriticalSection lock;
    juce::WeakReference<ZELKHistory> history;

    JUCE_DECLARE_WEAK_REFERENCEABLE (List)
    JUCE_DECLARE_NON_COPYABLE (List)
};
