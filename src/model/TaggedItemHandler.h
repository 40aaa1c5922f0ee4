#pragma once

#include <juce_core/juce_core.h>

class TaggedItemBase;

/** Marks objects that accept dropped tagged items. A drop target that is a
    handler is interested in a drag when it accepts one of its items. */
class TaggedItemHandler
{
public:
    virtual ~TaggedItemHandler() = default;

    /** Whether a dropped item of this kind is welcome (default: no). */
    virtual bool acceptsTaggedItem (TaggedItemBase*) { return false; }

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (TaggedItemHandler)
};
