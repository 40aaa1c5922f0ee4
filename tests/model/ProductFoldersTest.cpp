#include "model/ProductFolders.h"
#include "support/ScopedGlobals.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** A machine in a temporary folder: the fixed system folders below its
    root, and a TORVIK_DATA_DIR folder and a configured install folder
    beside them. Every folder gets a translation table and a preset, and
    only the ones said to hold the data get the styles file, so a search
    that went file by file instead of folder by folder would be caught. */
struct Machine
{
    juce::File root = TestFolders::makeTemporaryFolder ("machine");

    juce::File folder (const juce::String& place) const
    {
        if (place == "env")
            return root.getChildFile ("home/me/torvik-data");
        if (place == "configured")
            return root.getChildFile ("srv/torvik");
        if (place == "local")
            return root.getChildFile ("usr/local/share/torvik");
        if (place == "share")
            return root.getChildFile ("usr/share/torvik");
        if (place == "opt")
            return root.getChildFile ("opt/ZELK/TORVIK");
        return {};
    }

    void install (const juce::String& place, bool withData) const
    {
        const auto f = folder (place);
        f.getChildFile ("presets").createDirectory();
        f.getChildFile ("presets/init.xml").replaceWithText ("<preset/>");
        f.getChildFile ("translations.json").replaceWithText ("{}");

        if (withData)
            f.getChildFile (ProductFolders::dataMarker).replaceWithText ("[]");
    }
};

struct SearchCase
{
    const char* what;
    /** "env", "relative" (a relative TORVIK_DATA_DIR) or "" (unset). */
    const char* environment;
    /** The build's install folder: "configured" or one of the fixed places. */
    const char* configured;
    juce::StringArray holdingData;
    const char* expected;
};
} // namespace

TEST (ProductFolders, TheFirstCandidateHoldingTheDataIsTakenAsAWhole)
{
    const std::vector<SearchCase> cases {
        { "every place holds data", "env", "configured", { "env", "configured", "local", "share", "opt" }, "env" },
        { "TORVIK_DATA_DIR without the styles", "env", "configured", { "configured", "share" }, "configured" },
        { "a plain install beside the package", "", "configured", { "configured", "share", "opt" }, "configured" },
        { "a build configured for /opt, beside the package", "", "opt", { "share", "opt" }, "opt" },
        { "/usr/local before the package", "", "configured", { "local", "share", "opt" }, "local" },
        { "the package before /opt", "", "configured", { "share", "opt" }, "share" },
        { "only an install made before the package", "", "configured", { "opt" }, "opt" },
        { "a relative TORVIK_DATA_DIR is no candidate", "relative", "configured", { "share" }, "share" },
        { "no data anywhere: TORVIK_DATA_DIR", "env", "configured", {}, "env" },
        { "no data anywhere: the configured folder", "", "configured", {}, "configured" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const Machine machine;

        for (const auto* place : { "env", "configured", "local", "share", "opt" })
            machine.install (place, c.holdingData.contains (place));

        ProductFolders::DataSearch search;
        search.root = machine.root;
        search.configured = machine.folder (c.configured).getFullPathName();
        search.environment = juce::String (c.environment) == "env"        ? machine.folder ("env").getFullPathName()
                             : juce::String (c.environment) == "relative" ? juce::String ("home/me/torvik-data")
                                                                          : juce::String();

        EXPECT_EQ (ProductFolders::findDataFolder (search).getRelativePathFrom (machine.root),
                   machine.folder (c.expected).getRelativePathFrom (machine.root));
    }
}

TEST (ProductFolders, EachPlaceIsACandidateOnceInItsFirstPosition)
{
    const juce::File root ("/nowhere/root"); // only paths are compared: nothing is read

    const auto candidates = [&] (const juce::String& environment, const juce::String& configured)
    {
        juce::StringArray paths;

        for (const auto& folder : ProductFolders::candidateDataFolders ({ environment, configured, root }))
            paths.add (folder.getFullPathName());

        return paths.joinIntoString (" ");
    };

    EXPECT_EQ (candidates ("/env", "/srv/torvik"), "/env /srv/torvik /nowhere/root/usr/local/share/torvik "
                                                   "/nowhere/root/usr/share/torvik /nowhere/root/opt/ZELK/TORVIK");
    EXPECT_EQ (candidates ("/nowhere/root/opt/ZELK/TORVIK", "/nowhere/root/opt/ZELK/TORVIK"),
               "/nowhere/root/opt/ZELK/TORVIK /nowhere/root/usr/local/share/torvik /nowhere/root/usr/share/torvik");
}

TEST (ProductFolders, TheProcessFollowsTORVIK_DATA_DIRAndOverridesWin)
{
    const auto data = ProductFolders::getProductDataFolder();
    const auto user = ProductFolders::getUserSettingsFolder();
    ASSERT_TRUE (data.isDirectory()); // the test main points both at temporary folders
    EXPECT_NE (data, user);

    // Each named folder holds the data, so the search ends there and never
    // reaches the real system folders.
    auto first = TestFolders::makeTemporaryFolder ("first-data");
    auto second = TestFolders::makeTemporaryFolder ("second-data");

    for (const auto& folder : { first, second })
        folder.getChildFile (ProductFolders::dataMarker).replaceWithText ("[]");

    const auto userFolder = TestFolders::makeTemporaryFolder ("env-user");
    const ScopedEnvironmentVariable userVariable ("TORVIK_USER_DIR", userFolder.getFullPathName());

    {
        const ScopedEnvironmentVariable variable ("TORVIK_DATA_DIR", first.getFullPathName());
        const ScopeExit restore ([&] { ProductFolders::setOverrides (data, user); });
        ProductFolders::setOverrides ({}, {});

        EXPECT_EQ (ProductFolders::getProductDataFolder(), first);
        EXPECT_EQ (ProductFolders::getUserSettingsFolder(), userFolder);

        // A changed variable is searched again, not answered from the last search.
        setenv ("TORVIK_DATA_DIR", second.getFullPathName().toRawUTF8(), 1);
        EXPECT_EQ (ProductFolders::getProductDataFolder(), second);

        ProductFolders::setOverrides (data, user);
        EXPECT_EQ (ProductFolders::getProductDataFolder(), data);
        EXPECT_EQ (ProductFolders::getUserSettingsFolder(), user);
    }

    EXPECT_EQ (ProductFolders::getProductDataFolder(), data);
}

TEST (ProductFolders, StoredPathsIntoAnEarlierDataFolderMoveToTodaysWhenTheFileIsThere)
{
    const auto user = ProductFolders::getUserSettingsFolder();
    const auto today = TestFolders::makeTemporaryFolder ("today-data");
    const ScopedProductFolders folders (today, user);

    for (const auto* file : { "presets/drums/bus glue.xml", "skins/default/skin.zelkskin" })
    {
        today.getChildFile (file).getParentDirectory().createDirectory();
        today.getChildFile (file).replaceWithText ("x");
    }

    const auto inToday = [&] (const char* file) { return today.getChildFile (file).getFullPathName(); };
    const auto configured = juce::File (TORVIK_INSTALLED_DATA_DIR);

    // The earlier folders are only named: nothing is read from them.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "/opt/ZELK/TORVIK/presets/drums/bus glue.xml", inToday ("presets/drums/bus glue.xml") },
        { "/usr/share/torvik/skins/default/skin.zelkskin", inToday ("skins/default/skin.zelkskin") },
        { "/usr/local/share/torvik/presets/drums/bus glue.xml", inToday ("presets/drums/bus glue.xml") },
        { configured.getChildFile ("presets/drums/bus glue.xml").getFullPathName(),
          inToday ("presets/drums/bus glue.xml") },
        // Not in today's folder: the stored path stays, and the product's
        // own handling of a missing file applies.
        { "/opt/ZELK/TORVIK/presets/gone.xml", "/opt/ZELK/TORVIK/presets/gone.xml" },
        // Not into a data folder at all (a user preset, a file elsewhere).
        { "/home/me/presets/drums/bus glue.xml", "/home/me/presets/drums/bus glue.xml" },
        { inToday ("presets/drums/bus glue.xml"), inToday ("presets/drums/bus glue.xml") },
        { "relative/presets/x.xml", "relative/presets/x.xml" },
        { "", "" },
    };

    for (const auto& [stored, expected] : cases)
        EXPECT_EQ (ProductFolders::relocateStoredPath (stored), expected) << stored;
}
