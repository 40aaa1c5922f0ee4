#pragma once

#include "model/OwnedList.h"

/** Where deleted items go. Each edit history owns one; the items in it stay
    alive, so that undoing a deletion moves the same object back, until the
    history is cleared or destroyed. */
class TrashList : public OwnedList<ListItem>
{
public:
    TrashList() = default;
    ~TrashList() override = default;
};
