#include "chain/MuteSoloItem.h"

#include "chain/MuteSoloSet.h"
#include "model/XmlText.h"

MuteSoloSet::~MuteSoloSet()
{
    cancelPendingUpdate();
    masterReference.clear();
}

void MuteSoloSet::requestUpdate (bool immediately)
{
    if (immediately)
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void MuteSoloSet::handleAsyncUpdate()
{
    ++numUpdates;
    updateMembers();
}

//==============================================================================
MuteSoloItem::~MuteSoloItem() { setMuteSoloSet (nullptr, true); }

void MuteSoloItem::setMuteSoloSet (MuteSoloSet* newGroup, bool immediately)
{
    if (auto* old = group.get())
    {
        if (old == newGroup)
            return;

        old->members.removeAllInstancesOf (this);
        old->requestUpdate (immediately);
        sendChangeMessage();
    }

    group = newGroup;

    if (newGroup != nullptr)
    {
        newGroup->members.addIfNotAlreadyThere (this);
        newGroup->requestUpdate (immediately);
        sendChangeMessage();
    }
}

void MuteSoloItem::changeFlag (bool& flag, bool value, bool immediately)
{
    if (flag == value)
        return;

    flag = value;

    if (auto* g = group.get())
        g->requestUpdate (immediately);

    sendChangeMessage();
}

void MuteSoloItem::setMuted (bool value, bool immediately) { changeFlag (muted, value, immediately); }

void MuteSoloItem::setSoloed (bool value, bool immediately) { changeFlag (soloed, value, immediately); }

void MuteSoloItem::writeXmlAttributes (juce::XmlElement& element, int)
{
    XmlText::setBool (element, "muted", muted);
    XmlText::setBool (element, "soloed", soloed);
}

void MuteSoloItem::readXmlAttributes (const juce::XmlElement& element, int, juce::UndoManager*)
{
    setSoloed (XmlText::getBool (element, "soloed", false), false);
    setMuted (XmlText::getBool (element, "muted", false), false);
}
