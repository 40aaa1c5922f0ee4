/*
 * Tests looking up texts by section and key in a JSON translation table. With no table, a lookup
 * gives the key between dollar signs. With a table, a missing section, key or empty text gives a
 * marker naming the section and key. Found values are shown through their text, and named
 * placeholders are replaced. A table can be loaded from a folder, and a missing or broken file
 * leaves no table. One instance serves the process, and the shipped table must answer every key
 * the product looks up.
 */
#include "model/Translate.h"

#include <gtest/gtest.h>

namespace
{
// Parses a JSON literal and fails the test when it is not an object, so a typo in a table shows
// here and not as a missing lookup.
juce::var parse (const char* json)
{
    auto table = juce::JSON::parse (json);
    EXPECT_TRUE (table.isObject()) << json;
    return table;
}
} // namespace

TEST (Translate, MissingTableOrEntryShowsMarkers)
{
    Translate t;
    EXPECT_EQ (t.translate ("shared", "dryThrough"), "$dryThrough$");
    // A numeric key forms its marker from its digits too.
    EXPECT_EQ (t.translate ({}, 14), "$14$");

    t.setTable (parse (R"({ "shared": { "helpDelay": "wait", "empty": "" }, "EQBand": { "0": "gain" } })"));
    EXPECT_EQ (t.translate ("shared", "dryThrough"), "!! shared.dryThrough !!");
    EXPECT_EQ (t.translate ("shared", "empty"), "!! shared.empty !!");
    EXPECT_EQ (t.translate ("nosection", "helpDelay"), "!! nosection.helpDelay !!");
    EXPECT_EQ (t.translate ("shared", ""), "!! shared. !!");
    // The marker names the section as the caller gave it: empty for the default.
    EXPECT_EQ (t.translate ({}, 15), "!! .15 !!");
}

TEST (Translate, FoundTextsAndReplacements)
{
    Translate t;
    t.setTable (parse (R"({
        "shared": { "dryThrough": "Blend in the $what$ signal, $what$ and $Who$." },
        "EQBand": { "2": "width", "3": 7 },
        "default": { "14": "power" }
    })"));

    EXPECT_EQ (t.translate ("shared", "dryThrough"), "Blend in the $what$ signal, $what$ and $Who$.");
    EXPECT_EQ (t.translate ("EQBand", 2), "width");
    EXPECT_EQ (t.translate ("EQBand", 3), "7"); // any JSON value, through its text
    // An empty section name reads from the table's "default" section.
    EXPECT_EQ (t.translate ({}, 14), "power");

    juce::StringPairArray replacements;
    replacements.set ("what", "dry");
    replacements.set ("who", "you"); // case-sensitive: "$Who$" stays
    EXPECT_EQ (t.translate ("shared", "dryThrough", replacements), "Blend in the dry signal, dry and $Who$.");

    // A void table again brings back the "$key$" form.
    t.setTable (juce::var());
    EXPECT_EQ (t.translate ("EQBand", 2), "$2$");
}

TEST (Translate, FilesThatAreMissingOrBrokenLeaveNoTable)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("translate-test-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile (Translate::tableFileName);

    Translate t;
    t.setTable (parse (R"({ "shared": { "helpDelay": "wait" } })"));
    t.loadFromFolder (folder);
    // Loading a folder with no table file drops the earlier table, so lookups go back to the
    // no-table form.
    EXPECT_EQ (t.translate ("shared", "helpDelay"), "$helpDelay$");

    ASSERT_TRUE (file.replaceWithText (R"({ "shared": { "helpDelay": "wait" } })"));
    t.loadFromFolder (folder);
    EXPECT_EQ (t.translate ("shared", "helpDelay"), "wait");

    ASSERT_TRUE (file.replaceWithText (R"({ "shared": { "helpDelay": )"));
    // setTable also accepts a file, and JSON that cannot be parsed leaves no table either.
    t.setTable (file);
    EXPECT_EQ (t.translate ("shared", "helpDelay"), "$helpDelay$");

    folder.deleteRecursively();
}

TEST (Translate, OneInstancePerProcess)
{
    auto* instance = Translate::getInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (Translate::getInstance(), instance);
}

TEST (Translate, ShippedTableCoversEveryLookup)
{
    // This reads the data folder given to the build, not the one the folder search would pick.
    const auto dataFolder = juce::File (TORVIK_DATA_DIR);
    const auto file = dataFolder.getChildFile (Translate::tableFileName);
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();

    juce::var table;
    ASSERT_TRUE (juce::JSON::parse (file.loadFileAsString(), table).wasOk());

    Translate t;
    t.loadFromFolder (dataFolder);

    const std::pair<const char*, juce::StringArray> lookups[] = {
        { "shared", { "compensateLatencyBypass", "signalIsMono", "dryThrough", "helpDelay" } },
        { "OverSampler", { "0", "1", "2", "3" } },
        { "EQBand", { "0", "1", "2", "3", "5" } },
        { "PresetList", { "next", "prev", "load", "save", "choose", "snapshot" } },
        { "", { "14", "15", "16" } },
    };

    for (const auto& [section, keys] : lookups)
    {
        for (const auto& key : keys)
        {
            const auto text = t.translate (section, key);
            // Both marker forms count as failures: "!!" means the key is missing, and "$" means no
            // table was loaded.
            EXPECT_FALSE (text.startsWith ("!!") || text.startsWith ("$")) << section << "." << key;
            // Help a user can act on, not a placeholder word.
            EXPECT_GE (text.length(), 20) << section << "." << key;
        }
    }
}
