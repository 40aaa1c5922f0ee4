#pragma once

#include <juce_events/juce_events.h>

class MuteSoloItem;

/** A group of items whose mute and solo flags affect one another. Members
    join and leave through MuteSoloItem::setMuteSoloSet; every change of a
    member's flags asks the set for an update, at once or asynchronously on
    the message thread. What an update does is up to the group's kind
    (updateMembers); a plain set does nothing but count. */
class MuteSoloSet : public juce::AsyncUpdater
{
public:
    MuteSoloSet() = default;
    ~MuteSoloSet() override;

    /** Runs the update now, or posts it to the message thread. */
    void requestUpdate (bool immediately);

    const juce::Array<MuteSoloItem*>& getMembers() const noexcept { return members; }
    int getNumUpdates() const noexcept { return numUpdates; }

protected:
    virtual void updateMembers() {}

private:
    friend class MuteSoloItem;
    void handleAsyncUpdate() override;

    juce::Array<MuteSoloItem*> members;
    int numUpdates = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MuteSoloSet)
};
