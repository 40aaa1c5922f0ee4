#pragma once

#include "model/ListItem.h"
#include "model/XmlAble.h"

/** A list item that persists itself (see XmlAbleList). */
class XmlAbleListItem : public ListItem,
                        public virtual XmlAble
{
public:
    ~XmlAbleListItem() override = default;
};
