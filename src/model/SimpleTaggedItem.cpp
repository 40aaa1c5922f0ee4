/*
 * Builds the concrete drag payload and clones it as a new payload with the same tag, location and
 * name.
 */
#include "model/SimpleTaggedItem.h"

SimpleTaggedItem::SimpleTaggedItem (const juce::String& t, const juce::String& l, const juce::String& name) :
    SimpleNamableObject (name), tag (t), location (l)
{
}

std::unique_ptr<TaggedItemBase> SimpleTaggedItem::clone() const
{
    return std::make_unique<SimpleTaggedItem> (tag, location, getName());
}
