#include "model/MoveListItem.h"

#include "model/ListItem.h"
#include "model/TrashList.h"
#include "model/ZELKHistory.h"

MoveListItem::MoveListItem (ListItem* i, List* target, ZELKHistory* h, int index) :
    newIndex (index), item (i), newList (target), history (h), hadNewList (target != nullptr)
{
    if (i != nullptr)
    {
        oldList = i->getList();
        hadOldList = oldList != nullptr;
        oldIndex = hadOldList ? oldList->indexOf (i) : -1;
    }
}

MoveListItem::~MoveListItem() = default;

bool MoveListItem::perform()
{
    const auto ok = moveItemTo (newList.get(), hadNewList, newIndex);
    firstPerform = false;
    return ok;
}

bool MoveListItem::undo() { return moveItemTo (oldList.get(), hadOldList, oldIndex); }

bool MoveListItem::moveItemTo (List* destination, bool hadDestination, int index)
{
    auto* i = item.get();

    if (i == nullptr || (hadDestination && destination == nullptr))
        return false;

    auto* h = history.get();

    if (! hadDestination)
    {
        // The item came from (or goes to) no list: nothing would own it, so
        // it waits in the trash instead, where the next redo finds it.
        if (h == nullptr)
            return false;

        destination = &h->getTrash();
        index = -1;
    }

    // Only the move the user made counts as undoable for the hooks; undo and
    // redo replay it directly.
    i->moveDirectly (destination, index, firstPerform, h);
    return true;
}
