#pragma once

#include "model/ListItemFactory.h"
#include "model/OwnedList.h"
#include "model/XmlAble.h"
#include "model/XmlAbleFactory.h"
#include "model/XmlText.h"

/** A list whose items persist themselves. The list's element holds one
    element per item, in list order; reading makes an item for each stored
    element through the registered factories (the first that can create it),
    lets it read the element and appends it. The list is its own item
    factory: createListItem() is left to the concrete list. T derives from
    ListItem and XmlAble. */
template <class T>
class XmlAbleList : public OwnedList<T>,
                    public virtual XmlAble,
                    public ListItemFactory
{
public:
    explicit XmlAbleList (ZELKHistory* initialHistory = nullptr) : OwnedList<T> (initialHistory, nullptr)
    {
        this->setItemFactory (this);
    }

    ~XmlAbleList() override = default;

    /** Factories are not owned; they must outlive the list. */
    void addFactory (XmlAbleFactory* factory) { factories.addIfNotAlreadyThere (factory); }

    /** An item made by the first factory that can create the element, or null. */
    std::unique_ptr<ListItem> createListItemFromXml (const juce::XmlElement& element) override
    {
        for (auto* factory : factories)
        {
            if (! factory->canCreate (element))
                continue;

            auto product = factory->create();

            if (auto* typed = dynamic_cast<T*> (product.get()))
            {
                product.release();
                return std::unique_ptr<ListItem> (typed);
            }
        }

        return nullptr;
    }

    void writeXmlAttributes (juce::XmlElement& element, int flags) override
    {
        for (auto* item : this->getItems())
            item->writeXml (element, flags);
    }

    /** Appends an item for every stored element a factory can make; stored
        elements nobody can make are skipped. Restoring is not undoable. */
    void readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager) override
    {
        for (auto* child : element.getChildIterator())
        {
            auto item = createListItemFromXml (*child);

            if (item == nullptr)
                continue;

            auto* typed = dynamic_cast<T*> (item.get());
            typed->setId (XmlText::parseUuid (child->getStringAttribute ("id", typed->getId().toString())));
            typed->readXmlAttributes (*child, flags, undoManager);
            item.release()->moveTo (this, -1, false, nullptr);
        }
    }

private:
    juce::Array<XmlAbleFactory*> factories;
};
