#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The command manager's key mappings as the framework's "KEYMAPPINGS"
    element recording only the differences from the default mappings: the
    same element the framework's own writer gives, made without building a
    second mapping set for the comparison. A mapping set registers with the
    desktop, which only the message thread may touch, and hosts ask for the
    state on threads of their own. */
std::unique_ptr<juce::XmlElement> keyMappingDifferences (juce::ApplicationCommandManager& commands);
