/*
 * Tests the command target base. A command's name, category and default key come from one shared
 * table, whatever commands a target answers. getAllCommands returns exactly the ids given at
 * construction. The next command target is found by walking up the parent chain. TargetComponent
 * pairs the base with a Component and refuses to perform anything, because only lookup is under
 * test.
 */
#include "editor/ZELKCommandTarget.h"

#include <gtest/gtest.h>

namespace
{
struct TargetComponent : juce::Component,
                         ZELKCommandTarget
{
    explicit TargetComponent (juce::Array<juce::CommandID> answered) : ZELKCommandTarget (std::move (answered)) {}
    bool perform (const InvocationInfo&) override { return false; }
};

// A fresh info is built for the id and the target fills it in. An id the target does not fill
// keeps an empty short name.
juce::ApplicationCommandInfo infoOf (ZELKCommandTarget& target, int id)
{
    juce::ApplicationCommandInfo info (id);
    target.getCommandInfo (id, info);
    return info;
}
} // namespace

TEST (CommandTable, NamesKeysAndCategoriesComeFromTheSharedTable)
{
    TargetComponent target ({ 5, 6, 15 });

    struct Case
    {
        int id;
        const char* name;
        const char* category;
        juce::KeyPress key;
    };

    // Id 3 is not among the target's answered ids, yet it still gets its entry. So the table is
    // consulted for any id it holds.
    const Case cases[] = {
        { 5, "save", "file", juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0) },
        { 6, "save as", "file",
          juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0) },
        { 3, "remove", "edit", juce::KeyPress (juce::KeyPress::deleteKey) },
        { 15, "toggle fullscreen", "view", juce::KeyPress (juce::KeyPress::F1Key) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto info = infoOf (target, c.id);
        EXPECT_EQ (info.shortName, c.name);
        EXPECT_EQ (info.categoryName, c.category);
        ASSERT_EQ (info.defaultKeypresses.size(), 1);
        EXPECT_EQ (info.defaultKeypresses[0], c.key);
    }

    // Ids outside the table get no information; undo and redo are named by
    // the editor that answers them.
    for (int id : { 9, 10, 99 })
        EXPECT_TRUE (infoOf (target, id).shortName.isEmpty()) << id;

    // The answered ids come back in the order given, neither sorted nor extended by the table.
    juce::Array<juce::CommandID> answered;
    target.getAllCommands (answered);
    EXPECT_EQ (answered, juce::Array<juce::CommandID> ({ 5, 6, 15 }));
}

TEST (CommandTable, TheNextTargetIsTheFirstParentThatIsOne)
{
    // outer holds plain, which holds inner, so the plain component between the two targets must be
    // skipped.
    TargetComponent outer (juce::Array<juce::CommandID> { 5 }), inner (juce::Array<juce::CommandID> { 6 });
    juce::Component plain;
    outer.addChildComponent (plain);
    plain.addChildComponent (inner);

    EXPECT_EQ (inner.getNextCommandTarget(), &outer);
    // outer has no parent, so the walk ends in null.
    EXPECT_EQ (outer.getNextCommandTarget(), nullptr);
}
