#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** How a group of parameter controls should look; controls ask the nearest
    group among their parents, or a shared default that answers false. */
class ParameterGroup
{
public:
    virtual ~ParameterGroup() = default;

    virtual bool showsValueReadouts() const { return false; }

    /** The group every control falls back to. */
    static ParameterGroup& getDefault();
};
