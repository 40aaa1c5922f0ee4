#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Offers a component that explains it (shown by the editor's help area). */
class HelpCompSource
{
public:
    /** A new help component owned by the caller, or null. */
    virtual std::unique_ptr<juce::Component> createHelpComponent() = 0;
    virtual ~HelpCompSource() = default;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (HelpCompSource)
};
