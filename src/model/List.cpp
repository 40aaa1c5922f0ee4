/*
 * Implements the list's concrete parts: a weakly held history, item creation through the factory,
 * and a linear index search.
 */
#include "model/List.h"

#include "model/ListItem.h"
#include "model/ListItemFactory.h"
#include "model/ZELKHistory.h"

List::~List() { clearWeakReferences(); }

ZELKHistory* List::getHistory() { return history.get(); }

void List::setHistory (ZELKHistory* newHistory)
{
    // Passing null never clears the history, so once set, a list keeps one.
    if (newHistory == nullptr || newHistory == history.get())
        return;

    history = newHistory;
}

ListItem* List::createNewItem (ZELKHistory* undoHistory)
{
    if (itemFactory == nullptr)
        return nullptr;

    auto item = itemFactory->createListItem();

    if (item == nullptr)
        return nullptr;

    // From here the list owns the item (or, after an undo, the trash does).
    auto* raw = item.release();
    // Index -1 means the end. When undoHistory is given, the move becomes an undoable action.
    raw->moveTo (this, -1, true, undoHistory);
    return raw;
}

int List::indexOf (const ListItem* item) const
{
    for (int i = 0; i < getNumItems(); ++i)
        if (getItem (i) == item)
            return i;

    return -1;
}
