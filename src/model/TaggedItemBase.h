#pragma once

#include "model/DraggableObject.h"
#include "model/NamedObject.h"

/** The payload of a drag: a tag (what is dragged, e.g. a preset file's path)
    and a location (where it belongs, e.g. the preset type), plus a name and
    an icon to show while dragging. Two payloads are the same when their tags
    are equal exactly and their locations equal ignoring case. */
class TaggedItemBase : public virtual NamedObject,
                       public virtual DraggableObject
{
public:
    ~TaggedItemBase() override = default;

    virtual juce::String getIconName() const = 0;
    virtual void dragStarted() {}
    virtual void dragEnded() {}
    virtual juce::String getLocation() const { return {}; }
    virtual juce::String getTag() const { return {}; }
    /** A new payload like this one, owned by the caller. */
    virtual std::unique_ptr<TaggedItemBase> clone() const = 0;
    virtual bool differsFrom (const TaggedItemBase& other) const { return ! sameAs (other); }
    virtual bool sameAs (const TaggedItemBase& other) const;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (TaggedItemBase)
};
