// The state's key mappings, written without a second mapping set: the same
// element the framework's own writer gives, and restored to the same keys.
#include "frame/KeyMappingsXml.h"

#include <gtest/gtest.h>

namespace
{
/** Three commands with default keys, the second with two. */
struct Commands : juce::ApplicationCommandTarget
{
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override { ids.addArray ({ 1, 2, 3 }); }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("command " + juce::String (id), "does " + juce::String (id), "edit", 0);
        // 'a' + id gives ctrl+B, ctrl+C and ctrl+D for commands 1, 2 and 3, so ctrl+D is command
        // 3's default.
        info.addDefaultKeypress ('a' + id, juce::ModifierKeys::ctrlModifier);

        // Command 2 also gets F2, so one command has two defaults and removing F2 still leaves it
        // ctrl+C.
        if (id == 2)
            info.addDefaultKeypress (juce::KeyPress::F2Key, 0);
    }
    bool perform (const InvocationInfo&) override { return true; }
};

/** Every command's keys, for comparing two managers. */
juce::StringArray keysOf (juce::ApplicationCommandManager& manager)
{
    juce::StringArray keys;

    // Keys are listed per command in the order the mapping set returns them, so the comparison
    // also catches keys moved between commands.
    for (int id = 1; id <= 3; ++id)
        for (const auto& key : manager.getKeyMappings()->getKeyPressesAssignedToCommand (id))
            keys.add (juce::String (id) + ":" + key.getTextDescription());

    return keys;
}
} // namespace

TEST (KeyMappingsXml, MatchesTheFrameworksWriterAndRestoresTheSameKeys)
{
    Commands target;
    // Each call registers the same target on a new manager, so the edited manager and the one
    // restored from XML start with the same defaults.
    const auto commands = [&target]
    {
        auto manager = std::make_unique<juce::ApplicationCommandManager>();
        manager->registerAllCommandsForTarget (&target);
        return manager;
    };

    struct Case
    {
        const char* name;
        std::function<void (juce::KeyPressMappingSet&)> edit;
    };

    for (const auto& c : { Case { "defaults", [] (juce::KeyPressMappingSet&) {} },
                           Case { "a key added", [] (juce::KeyPressMappingSet& m)
                                  { m.addKeyPress (1, juce::KeyPress ('x', juce::ModifierKeys::altModifier, 0)); } },
                           Case { "a default key removed", [] (juce::KeyPressMappingSet& m)
                                  { m.removeKeyPress (juce::KeyPress (juce::KeyPress::F2Key)); } },
                           Case { "a key moved to another command", [] (juce::KeyPressMappingSet& m)
                                  {
                                      // Command 3's default key: removing it and adding it to
                                      // command 1 changes two commands at once.
                                      const juce::KeyPress ctrlD ('d', juce::ModifierKeys::ctrlModifier, 0);
                                      m.removeKeyPress (ctrlD);
                                      m.addKeyPress (1, ctrlD);
                                  } } })
    {
        SCOPED_TRACE (c.name);
        auto manager = commands();
        c.edit (*manager->getKeyMappings());

        const auto ours = keyMappingDifferences (*manager);
        // Passing true writes only the differences from the default keys.
        const auto theirs = manager->getKeyMappings()->createXml (true);
        // The false argument means attributes must also appear in the same order as the
        // framework's writer puts them.
        EXPECT_TRUE (ours->isEquivalentTo (theirs.get(), false))
            << ours->toString().toStdString() << theirs->toString().toStdString();

        auto restored = commands();
        // Applied to a manager that still holds only defaults, the differences must give back
        // exactly the edited keys.
        ASSERT_TRUE (restored->getKeyMappings()->restoreFromXml (*ours));
        EXPECT_EQ (keysOf (*restored), keysOf (*manager));
    }
}
