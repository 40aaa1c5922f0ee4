/*
 * Declares a drag payload that keeps its tag and location exactly as given and takes its name
 * storage and change messages from SimpleNamableObject.
 */
#pragma once

#include "model/SimpleNamableObject.h"
#include "model/TaggedItemBase.h"

/** The concrete drag payload: tag, location and name as given. */
class SimpleTaggedItem : public TaggedItemBase,
                         public SimpleNamableObject
{
public:
    SimpleTaggedItem (const juce::String& tag, const juce::String& location, const juce::String& name);
    ~SimpleTaggedItem() override = default;

    /* Every payload of this kind shows the same icon. */
    juce::String getIconName() const override { return "star"; }
    juce::String getLocation() const override { return location; }
    juce::String getTag() const override { return tag; }
    std::unique_ptr<TaggedItemBase> clone() const override;

private:
    juce::String tag, location;
};
