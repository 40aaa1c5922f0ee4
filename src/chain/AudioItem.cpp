/*
 * Implements the audio item's own persistence, list membership and editing actions. Name and id go
 * to and from XML on top of the mute/solo attributes, and the parent list, when it is an audio
 * item list outside the trash, also becomes the item's mute/solo group. The remove, duplicate and
 * replace-by-drop actions each open one named transaction on the history before changing the list.
 * Duplicate and drop both build the newcomer from XML through the parent list and then hand it
 * over with moveTo.
 */
#include "chain/AudioItem.h"

#include "chain/AudioItemList.h"
#include "chain/XmlDragSource.h"
#include "model/SimpleTaggedItem.h"
#include "model/TrashList.h"
#include "model/XmlText.h"
#include "model/ZELKHistory.h"

AudioItem::AudioItem() { locked.setIconName ("lock"); }

// Clearing the master reference makes every weak reference to this item, such as the one held by a
// pending menu callback, return null from here on.
AudioItem::~AudioItem() { masterReference.clear(); }

//==============================================================================
void AudioItem::writeXmlAttributes (juce::XmlElement& element, int flags)
{
    MuteSoloItem::writeXmlAttributes (element, flags);
    element.setAttribute ("name", getName());
    element.setAttribute ("id", getId().toString());
}

void AudioItem::readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager)
{
    MuteSoloItem::readXmlAttributes (element, flags, undoManager);
    setName (element.getStringAttribute ("name", getName()));

    // Flags 1 (presets) and 4 (copies) keep the item's own identity.
    if ((flags == 0 || flags == 2) && element.hasAttribute ("id"))
        setId (XmlText::parseUuid (element.getStringAttribute ("id")));

    // Listeners are told once, after both the name and the id are in place.
    sendChangeMessage();
}

//==============================================================================
void AudioItem::listChanged (List* newList) { setParentList (newList); }

void AudioItem::setParentList (List* parent)
{
    auto* audioList = dynamic_cast<AudioItemList*> (parent);

    // The trash test comes first, so a trash list leaves the item without a mute/solo group even
    // if it is also an audio item list.
    if (dynamic_cast<TrashList*> (parent) != nullptr || audioList == nullptr)
    {
        setMuteSoloSet (nullptr, false);
        return;
    }

    setMuteSoloSet (audioList, false);
}

AudioItemList* AudioItem::getParentList() const { return dynamic_cast<AudioItemList*> (getList()); }

ZELKHistory* AudioItem::findHistory (juce::UndoManager* undoManager)
{
    // An undo manager that is a ZELKHistory wins over the item's own history.
    if (auto* history = dynamic_cast<ZELKHistory*> (undoManager))
        return history;

    return getHistory();
}

//==============================================================================
juce::PopupMenu AudioItem::buildItemMenu()
{
    juce::PopupMenu menu;
    auto* parent = getParentList();

    if (parent == nullptr)
        return menu;

    // Remove is offered only while the item is unlocked and the list has more items than its
    // minimum, e.g. not for the last item when the minimum is 1.
    menu.addItem (removeItemId, "remove", canBeRemoved() && parent->getNumItems() > parent->getMinimumNumItems());
    menu.addItem (duplicateItemId, "duplicate");
    return menu;
}

void AudioItem::handleItemMenuResult (int chosenId)
{
    auto* parent = getParentList();

    if (parent == nullptr)
        return;

    auto* history = getHistory();

    if (chosenId == removeItemId)
    {
        // The result arrives asynchronously, so the lock and the item count may have changed since
        // the menu was built; the test is repeated.
        if (! canBeRemoved() || parent->getNumItems() <= parent->getMinimumNumItems())
            return;

        if (history != nullptr)
            history->beginNewTransaction ("remove " + getName());

        trash (true, history);
    }
    else if (chosenId == duplicateItemId)
    {
        if (history != nullptr)
            history->beginNewTransaction ("duplicate " + getName());

        duplicate (parent, history);
    }
}

void AudioItem::showItemMenu (const juce::MouseEvent&)
{
    if (getParentList() == nullptr)
        return;

    // The menu callback can run after the item is gone; the weak reference then yields null and
    // the result is dropped.
    juce::WeakReference<AudioItem> self (this);
    buildItemMenu().showMenuAsync (juce::PopupMenu::Options(),
                                   [self] (int result)
                                   {
                                       if (auto* item = self.get())
                                           item->handleItemMenuResult (result);
                                   });
}

AudioItem* AudioItem::duplicate (AudioItemList* parent, juce::UndoManager* undoManager)
{
    if (parent == nullptr)
        return nullptr;

    auto element = createXml();
    // Written as a preset (flag 1), then read back as a copy (flag 4), so the id given by renewId
    // survives the read.
    writeXmlAttributes (*element, 1);

    auto made = parent->createListItemFromXml (*element);
    auto* copy = dynamic_cast<AudioItem*> (made.get());

    if (copy == nullptr)
        return nullptr;

    copy->renewId();
    copy->readXmlAttributes (*element, 4, undoManager);
    // The list takes ownership; the raw pointer copy stays valid because the list now holds the
    // object.
    made.release()->moveTo (parent, -1, true, findHistory (undoManager));
    // The suffix comes after the read, so an item named "Echo" becomes "Echo copy" rather than
    // having the name overwritten from the XML.
    copy->setName (copy->getName() + " copy");
    return copy;
}

std::unique_ptr<TaggedItemBase> AudioItem::createTaggedItem() const
{
    return std::make_unique<SimpleTaggedItem> (getId().toString(), getTypeName(), getName());
}

bool AudioItem::matchesTag (const TaggedItemBase& tagged) const { return createTaggedItem()->sameAs (tagged); }

bool AudioItem::canAccept (DraggableObject* source) const
{
    auto* carrier = dynamic_cast<XmlDragSource*> (source);
    return carrier != nullptr && carrier->getXmlFor (getTagName()) != nullptr;
}

AudioItem* AudioItem::itemDropped (DraggableObject* source)
{
    auto* parent = getParentList();
    auto* carrier = dynamic_cast<XmlDragSource*> (source);

    if (parent == nullptr || carrier == nullptr)
        return nullptr;

    const auto* dropped = carrier->getXmlFor (getTagName());

    if (dropped == nullptr)
        return nullptr;

    // Copy first: removing this item may free whatever the source points into.
    const juce::XmlElement xml (*dropped);
    auto* history = getHistory();

    if (history != nullptr)
        history->beginNewTransaction ("replace " + getName());

    auto made = parent->createListItemFromXml (xml);
    auto* replacement = dynamic_cast<AudioItem*> (made.get());

    // The original is trashed in the same transaction whether or not the replacement could be
    // made.
    trash (true, history);

    if (replacement == nullptr)
        return nullptr;

    // The XML restores the id it was written with; the dropped XML may be
    // that of an item still alive (a copy dragged in), and two objects with
    // one id would confuse every later lookup by id. So the fresh id comes
    // last.
    replacement->readXmlAttributes (xml, 0, history);
    replacement->renewId();
    made.release()->moveTo (parent, -1, true, history);
    return replacement;
}
