#pragma once

#include <juce_core/juce_core.h>

/** Marks objects that produce tagged items when dragged. */
class TaggedItemSource
{
public:
    virtual ~TaggedItemSource() = default;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (TaggedItemSource)
};
