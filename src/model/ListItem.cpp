#include "model/ListItem.h"

#include "model/List.h"
#include "model/MoveListItem.h"
#include "model/TrashList.h"
#include "model/ZELKHistory.h"

ListItem::~ListItem()
{
    // A list deletes its items only after its weak references are cleared, so
    // this only runs for an item deleted by someone else while still listed.
    if (auto* l = list.get())
        l->removeItem (this);

    masterReference.clear();
}

void ListItem::trash (bool undoable, ZELKHistory* history)
{
    auto* h = history != nullptr ? history : ownHistory.get();

    if (h == nullptr)
        return;

    moveTo (&h->getTrash(), -1, undoable, h);
}

void ListItem::setHistory (ZELKHistory* newHistory) { ownHistory = newHistory; }

ZELKHistory* ListItem::getHistory()
{
    if (auto* h = ownHistory.get())
        return h;

    if (auto* l = list.get())
        return l->getHistory();

    return nullptr;
}

List* ListItem::getList() const { return list.get(); }

namespace
{
// Whether the item already sits where a move to (target, index) would put it.
// The index is counted without the item, and anything outside the list means
// its end.
bool isAlreadyAt (const ListItem& item, List* current, List* target, int index)
{
    if (target != current)
        return false;

    if (current == nullptr)
        return true;

    const auto position = current->indexOf (&item);
    const auto last = current->getNumItems() - 1;

    if (position < 0)
        return false;

    if (index < 0 || index > last)
        index = last;

    return position == index;
}

// Already there, or refused by the target: refused before the item leaves
// its list, since taken out and then turned away it would belong to no list.
bool movesNowhere (const ListItem& item, List* current, List* target, int index)
{
    return isAlreadyAt (item, current, target, index) || (target != nullptr && ! target->acceptsItem (item));
}
} // namespace

void ListItem::moveTo (List* targetList, int index, bool undoable, ZELKHistory* history)
{
    if (movesNowhere (*this, list.get(), targetList, index))
        return;

    auto* actionHistory = history != nullptr ? history : ownHistory.get();

    if (undoable && actionHistory != nullptr)
    {
        if (dynamic_cast<TrashList*> (targetList) != nullptr)
            willBeTrashed (actionHistory);

        // Performing the action makes the direct move below.
        actionHistory->perform (new MoveListItem (this, targetList, actionHistory, index));
        return;
    }

    moveDirectly (targetList, index, undoable, history);
}

void ListItem::moveDirectly (List* targetList, int index, bool undoable, ZELKHistory* history)
{
    auto* current = list.get();

    if (movesNowhere (*this, current, targetList, index))
        return;

    if (targetList != current)
        listChanging (targetList);

    // Taken before the list changes: the history the item brings with it,
    // its own or the one of the list it leaves.
    auto* broughtHistory = getHistory();

    if (current != nullptr)
        current->removeItem (this);

    list = targetList;

    if (targetList != nullptr)
    {
        if (targetList->getHistory() == nullptr && broughtHistory != nullptr)
            targetList->setHistory (broughtHistory);
        else if (auto* listHistory = targetList->getHistory())
            setHistory (listHistory);

        targetList->insertItem (this, index);
    }

    listChanged (targetList);

    if (dynamic_cast<TrashList*> (targetList) != nullptr)
        wasTrashed (undoable, history);
}
