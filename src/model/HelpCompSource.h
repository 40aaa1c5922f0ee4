#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Offers a component that explains it (shown by the editor's help area). */
class HelpCompSource
{
public:
    /** A new help component owned by the caller, or null. */
    virtual std::unique_ptr<juce::Component> createHelpComponent() = 0;
    /** Whether the help component shown already explains the same thing, so
        that asking again keeps it instead of building a new one. */
    virtual bool isExplainedBy (const juce::Component& /*shownHelp*/) const { return false; }
    virtual ~HelpCompSource() = default;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (HelpCompSource)
};
