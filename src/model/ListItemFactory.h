#pragma once

#include <juce_core/juce_core.h>

class ListItem;

/** Makes new items for a list. */
class ListItemFactory
{
public:
    virtual ~ListItemFactory() = default;

    /** A new item, owned by the caller until it is moved into a list, or null. */
    virtual std::unique_ptr<ListItem> createListItem() = 0;

    /** A new item made for a stored element (it has not read the element yet),
        or null when this factory cannot make one. */
    virtual std::unique_ptr<ListItem> createListItemFromXml (const juce::XmlElement&) { return nullptr; }
};
