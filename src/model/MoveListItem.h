#pragma once

#include <juce_data_structures/juce_data_structures.h>

class List;
class ListItem;
class ZELKHistory;

/** One undoable move of a list item, made by ListItem::moveTo. Performing
    moves the item into the new list, undoing moves it back to where it was;
    both are direct moves. Item, lists and history are held weakly: when the
    item or a list it must go to is gone, the action answers false (and the
    undo manager then clears its history). Destroying the action deletes
    nothing. */
class MoveListItem : public juce::UndoableAction
{
public:
    MoveListItem (ListItem* item, List* targetList, ZELKHistory* history, int newIndex);
    ~MoveListItem() override;

    bool perform() override;
    bool undo() override;

private:
    bool moveItemTo (List* destination, bool hadDestination, int index);

    int oldIndex = -1, newIndex = -1;
    juce::WeakReference<ListItem> item;
    juce::WeakReference<List> oldList, newList;
    juce::WeakReference<ZELKHistory> history;
    // Whether the lists existed when the move was made: a list that is null
    // now either never existed or has died, and only the second is a failure.
    bool hadOldList = false, hadNewList = false;
    bool firstPerform = true;
};
