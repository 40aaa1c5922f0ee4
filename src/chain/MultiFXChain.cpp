#include "chain/MultiFXChain.h"

#include "model/TrashList.h"

juce::Array<MultiFXChainElement*> MultiFXChain::findDroppableElements (
    const juce::Array<DraggableObject*>& objects) const
{
    juce::Array<MultiFXChainElement*> elements;

    if (isReadOnly())
        return elements;

    for (auto* object : objects)
    {
        auto* element = dynamic_cast<MultiFXChainElement*> (object);

        if (element == nullptr)
            continue;

        auto* holder = element->getList();
        const auto movable = holder == this || (holder != nullptr && dynamic_cast<TrashList*> (holder) == nullptr &&
                                                element->canBeRemoved());

        if (movable)
            elements.addIfNotAlreadyThere (element);
    }

    return elements;
}

bool MultiFXChain::isInterestedInDraggedObjects (const juce::Array<DraggableObject*>& objects)
{
    return ! findDroppableElements (objects).isEmpty();
}

void MultiFXChain::draggedObjectsDropped (const juce::Array<DraggableObject*>& objects, int index,
                                          ZELKHistory* undoHistory)
{
    auto* moveHistory = undoHistory != nullptr ? undoHistory : getHistory();
    auto position = juce::jlimit (0, getNumItems(), index);

    for (auto* element : findDroppableElements (objects))
    {
        // A move counts its index without the moving item, so an element
        // taken from before the drop position shifts the position by one.
        const auto current = indexOf (element);

        if (current >= 0 && current < position)
            --position;

        static_cast<ListItem*> (element)->moveTo (this, position, true, moveHistory);

        // The next one goes right after it, wherever it ended.
        position = indexOf (element) + 1;
    }
}
