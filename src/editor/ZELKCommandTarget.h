#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A command target that answers a fixed list of command ids. Names,
    descriptions, categories and default keys come from one table shared by
    every editor; the next target is the first parent component that is a
    command target. */
class ZELKCommandTarget : public juce::ApplicationCommandTarget
{
public:
    explicit ZELKCommandTarget (juce::Array<juce::CommandID> answeredIds);

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    /** From the shared table; an id outside it gets no information. */
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;

    /** Fills the information of a table entry; false for other ids. */
    static bool describe (juce::CommandID commandID, juce::ApplicationCommandInfo& result);

    /** Whether the id is one of those this target answers. */
    bool answers (juce::CommandID commandID) const { return ids.contains (commandID); }

private:
    const juce::Array<juce::CommandID> ids;
};
