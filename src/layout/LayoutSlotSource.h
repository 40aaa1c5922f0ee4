#pragma once

#include <juce_core/juce_core.h>

/** A named object that can supply a panel for one of the editor's named
    layout slots. */
class LayoutSlotSource
{
public:
    virtual ~LayoutSlotSource() = default;

    /** The names of the slots this object can fill. */
    virtual juce::StringArray getLayoutSlotNames() { return {}; }

private:
    // The processor's LayoutStore remembers the shown source weakly.
    JUCE_DECLARE_WEAK_REFERENCEABLE (LayoutSlotSource)
};
