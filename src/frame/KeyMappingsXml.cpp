/*
 * Builds a "KEYMAPPINGS" element that holds only how the live key mappings differ from each
 * command's defaults. It compares the manager's live mapping set with each registered command's
 * default key presses, rather than building a second mapping set. Keys added to a command become
 * MAPPING children, and default keys taken away become UNMAPPING children.
 */
#include "frame/KeyMappingsXml.h"

std::unique_ptr<juce::XmlElement> keyMappingDifferences (juce::ApplicationCommandManager& commands)
{
    auto doc = std::make_unique<juce::XmlElement> ("KEYMAPPINGS");
    // Marks the children as changes over the default mappings, so a reader applies them on top of
    // the defaults.
    doc->setAttribute ("basedOnDefaults", 1);

    auto* live = commands.getKeyMappings();

    // With no live mapping set there is nothing to compare, so the element goes out with no
    // children.
    if (live == nullptr)
        return doc;

    const auto add = [&] (const char* tag, juce::CommandID id, const juce::KeyPress& key)
    {
        auto* map = doc->createNewChildElement (tag);
        map->setAttribute ("commandId", juce::String::toHexString ((int) id));
        map->setAttribute ("description", commands.getDescriptionOfCommand (id));
        map->setAttribute ("key", key.getTextDescription());
    };

    // Keys added to a command, then default keys taken from it, in the
    // order of the commands; a restore reads them in any order.
    for (int i = 0; i < commands.getNumCommands(); ++i)
        if (const auto* info = commands.getCommandForIndex (i))
            for (const auto& key : live->getKeyPressesAssignedToCommand (info->commandID))
                if (! info->defaultKeypresses.contains (key))
                    add ("MAPPING", info->commandID, key);

    // Example: a command whose default Ctrl+S was moved to Ctrl+Shift+S yields a MAPPING for
    // Ctrl+Shift+S in the first pass and an UNMAPPING for Ctrl+S in this one.
    for (int i = 0; i < commands.getNumCommands(); ++i)
        if (const auto* info = commands.getCommandForIndex (i))
            for (const auto& key : info->defaultKeypresses)
                if (! live->containsMapping (info->commandID, key))
                    add ("UNMAPPING", info->commandID, key);

    return doc;
}
