/*
 * Keeps mute/solo groups and their members in step. An item that joins, leaves or changes a flag
 * edits the set's member list and asks the set for an update, which runs at once or is posted
 * through the set's AsyncUpdater; each update counts itself and calls updateMembers. Items hold
 * their set by weak reference, so a destroyed set reads as none, while the set holds plain member
 * pointers, which is why an item leaves its group when destroyed.
 */
#include "chain/MuteSoloItem.h"

#include "chain/MuteSoloSet.h"
#include "model/XmlText.h"

MuteSoloSet::~MuteSoloSet()
{
    // Drops any posted update so that none runs on a set being destroyed.
    cancelPendingUpdate();
    // From here every member's weak group reference reads null, so their later leave or join calls
    // skip this set.
    masterReference.clear();
}

void MuteSoloSet::requestUpdate (bool immediately)
{
    if (immediately)
    {
        // Cancelling first keeps a posted update from running a second time after this one.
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
MuteSoloItem::~MuteSoloItem() { leaveGroup (true); }

void MuteSoloItem::leaveGroup (bool immediately)
{
    if (auto* old = group.get())
    {
        old->members.removeAllInstancesOf (this);
        old->requestUpdate (immediately);
    }

    // Cleared even when the weak reference had already gone null.
    group = nullptr;
}

void MuteSoloItem::setMuteSoloSet (MuteSoloSet* newGroup, bool immediately)
{
    // Rejoining the current group does nothing; null with no group still goes on and sends one
    // message.
    if (newGroup != nullptr && newGroup == group.get())
        return;

    if (group.get() != nullptr)
    {
        leaveGroup (immediately);
        sendChangeMessage();
    }

    group = newGroup;

    if (newGroup != nullptr)
    {
        newGroup->members.addIfNotAlreadyThere (this);
        newGroup->requestUpdate (immediately);
    }

    // Views of the item show its group (or that it has none); they are told
    // even when there was none to leave.
    sendChangeMessage();
}

void MuteSoloItem::changeFlag (bool& flag, bool value, bool immediately)
{
    // An unchanged flag asks for no update and sends no message.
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
    // Missing attributes read as false and clear a set flag; both updates are posted, not run at
    // once.
    setSoloed (XmlText::getBool (element, "soloed", false), false);
    setMuted (XmlText::getBool (element, "muted", false), false);
}
