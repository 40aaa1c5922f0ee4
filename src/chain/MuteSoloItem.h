#pragma once

#include "model/XmlAble.h"

class MuteSoloSet;

/** Mute and solo flags with their XML attributes ("muted", "soloed") and the
    item's membership of a mute/solo group. Message thread; the editor
    changes the flags under the process lock. */
class MuteSoloItem : public virtual XmlAble,
                     public virtual juce::ChangeBroadcaster
{
public:
    MuteSoloItem() = default;
    ~MuteSoloItem() override;

    static constexpr const char* xmlClassName = "MuteSoloItem";
    juce::String getXmlClassName() const override { return xmlClassName; }

    void writeXmlAttributes (juce::XmlElement& element, int flags) override;
    void readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager) override;

    /** Stores a changed flag, asks the group to update (now or later) and
        broadcasts a change; an unchanged flag does nothing. */
    void setMuted (bool shouldBeMuted, bool immediately);
    void setSoloed (bool shouldBeSoloed, bool immediately);
    bool isMuted() const noexcept { return muted; }
    bool isSoloed() const noexcept { return soloed; }

    /** Leaves the old group and joins the new one (null: none); a change
        message follows in every case, one more when a group was left. */
    void setMuteSoloSet (MuteSoloSet* group, bool immediately);
    MuteSoloSet* getMuteSoloSet() const { return group.get(); }

private:
    void changeFlag (bool& flag, bool value, bool immediately);
    /** Leaves the group, if any, asking it to update; sends nothing. */
    void leaveGroup (bool immediately);

    bool muted = false, soloed = false;
    juce::WeakReference<MuteSoloSet> group;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MuteSoloItem)
};
