/*
 * Tests of the preset list, each fixture test pointing the factory and user folders at fresh
 * temporary folders and restoring the previous overrides afterwards. TinyProduct acts as both
 * listener and source: createPreset turns its two parameters into a Preset, which presetText and
 * writePreset also use to put preset files on disk, and presetLoaded reads them back into the
 * parameters. buildPresetMenu fills a menu and a parallel list of file paths, where a menu id is
 * the path's index plus one; handlePresetMenuResult, loadPreset, stepping, snapshots and state XML
 * then act on those files. A ZELKHistory turns loads into undo steps, and the list re-evaluates
 * its modified flag only when a history change message is delivered.
 */
#include "product/PresetList.h"
#include "model/MenuIcon.h"
#include "model/ProductFolders.h"
#include "model/SimpleTaggedItem.h"
#include "model/XmlText.h"
#include "model/ZELKHistory.h"
#include "params/SimpleParameter.h"
#include "support/ChangeCounter.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace
{
/** The smallest product a preset list serves: two parameters written into
    presets and read back from them, the way the real product does it. */
struct TinyProduct : PresetListListener,
                     PresetSource
{
    SimpleParameter gain { "gain", 0.0, 1.0, 0.5 };
    SimpleParameter drive { "drive", 0.0, 10.0, 0.0 };
    juce::StringArray loadedTags;

    std::unique_ptr<Preset> createPreset (PresetListBase&) override
    {
        // The float version is stored at double precision, which is why a saved file reads
        // 1.7000000476837158203 rather than 1.7.
        auto preset = std::make_unique<Preset> ("TORVIK", 1.7f);
        gain.writeParameterXml (*preset, 1);
        drive.writeParameterXml (*preset, 1);
        return preset;
    }

    // The tag of each loaded element is recorded so tests can tell a real preset from the empty
    // "tmp" element a missing or broken file loads as.
    void presetLoaded (PresetListBase*, juce::XmlElement* xml, juce::UndoManager* undoManager) override
    {
        loadedTags.add (xml->getTagName());
        // With a non-null undo manager, each parameter read becomes a step of whatever transaction
        // the caller has open.
        gain.readParameterXml (*xml, 1, undoManager);
        drive.readParameterXml (*xml, 1, undoManager);
    }
};

/** A preset file as the product itself saves it (so a freshly loaded one
    matches the live state), with the given name, gain and type. */
juce::String presetText (const juce::String& name, double gain, const juce::String& type = "TORVIK")
{
    // A separate product, so writing a preset file never changes the fixture's live parameters;
    // drive keeps its default of 0.0 in every file written here.
    TinyProduct maker;
    maker.gain.setValue (gain);
    // createPreset needs a list reference but TinyProduct never uses it, so a list with no
    // listener, source or history is enough.
    PresetList<Preset> unused ("TORVIK", nullptr, nullptr, nullptr);
    auto preset = maker.createPreset (unused);
    // Overwrites the type the preset was created with, which is how presets of another product are
    // written.
    preset->setAttribute ("type", type);
    preset->setName (name);
    return preset->toString();
}

juce::File writePreset (const juce::File& folder, const juce::String& fileName, const juce::String& name, double gain,
                        const juce::String& type = "TORVIK")
{
    // Creating the parent first lets a file name such as "drums/e.xml" land in a sub-folder that
    // does not yet exist.
    auto file = folder.getChildFile (fileName);
    file.getParentDirectory().createDirectory();
    file.replaceWithText (presetText (name, gain, type));
    return file;
}

/** Item texts, ids and icon names of one menu level, sub-menus as "text>". */
juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray rows;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // A row reads like "alpha:1" for an item and "drums>" for a sub-menu, so tests can compare
        // whole menu levels as string arrays.
        auto row = item.text + (item.subMenu != nullptr ? ">" : ":" + juce::String (item.itemID));
        const auto icon = MenuIcon::nameOf (item.image.get());
        // The icon name is appended after a space, giving rows such as "factory> logo".
        rows.add (icon.isEmpty() ? row : row + " " + icon);
    }

    return rows;
}

const juce::PopupMenu& subMenu (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu != nullptr)
            return *it.getItem().subMenu;

    // ADD_FAILURE does not stop the test, so a valid empty menu must still be returned to the
    // caller.
    static const juce::PopupMenu none;
    ADD_FAILURE() << "no sub-menu " << text;
    return none;
}

/** The icon on the menu item of the given file, or "" for none. */
juce::String iconOf (PresetListBase& list, const juce::File& file)
{
    juce::PopupMenu menu;
    juce::StringArray files;
    list.buildPresetMenu (menu, files, 1);
    // Menu ids are path indices plus one; a file missing from the list gives 0.
    const int id = files.indexOf (file.getFullPathName()) + 1;

    // The second argument makes the iterator descend into sub-menus, so items under
    // "factory/drums" are found too.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == id && it.getItem().subMenu == nullptr)
            return MenuIcon::nameOf (it.getItem().image.get());

    ADD_FAILURE() << "no item for " << file.getFullPathName();
    return {};
}

/** Each test gets its own empty factory and user folders. */
class PresetListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // makeTemporaryFolder gives each test its own data and user folders; the "presets" folders
        // inside them are not created until something writes there.
        ProductFolders::setOverrides (TestFolders::makeTemporaryFolder ("presetdata"),
                                      TestFolders::makeTemporaryFolder ("presetuser"));
        // Taken from the list rather than built by hand, so every test works with the folders the
        // list itself uses.
        factory = list.getFactoryFolder();
        user = list.getUserFolder();
    }

    // Puts back the folders captured in savedData and savedUser, which were read before SetUp
    // installed the overrides.
    void TearDown() override { ProductFolders::setOverrides (savedData, savedUser); }

    /** Delivers the history's pending change message, as the message loop would. */
    void deliverHistoryChange() { history.dispatchPendingMessages(); }

    /** Saves the live state through the injected save dialog. */
    Preset* saveAs (const juce::File& chosen)
    {
        // Both are set from inside the callback; answered shows the callback ran before
        // savePresetAs returned, since the injected chooser answers synchronously.
        Preset* saved = nullptr;
        bool answered = false;
        list.setSaveFileChooser (
            [&] (const juce::File& start, auto onChosen)
            {
                // Records where the dialog would open, so tests can check the starting folder or
                // file.
                dialogStart = start;
                // Passing an empty File acts as the user cancelling the dialog.
                onChosen (chosen);
            });
        list.savePresetAs (
            [&] (Preset* p)
            {
                saved = p;
                answered = true;
            });
        EXPECT_TRUE (answered);
        return saved;
    }

    // Member initialisers run before SetUp, so these hold the folders as they were before this
    // test's overrides.
    const juce::File savedData = ProductFolders::getProductDataFolder();
    const juce::File savedUser = ProductFolders::getUserSettingsFolder();

    ZELKHistory history;
    TinyProduct product;
    // Declared after history and product, so it is destroyed before the objects it points to.
    PresetList<Preset> list { "TORVIK", &product, &product, &history };
    juce::File factory, user, dialogStart;
};
} // namespace

TEST_F (PresetListTest, FoldersAndTheInitPresetBeforeAnyLoad)
{
    EXPECT_EQ (factory, ProductFolders::getProductDataFolder().getChildFile ("presets"));
    EXPECT_EQ (user, ProductFolders::getUserSettingsFolder().getChildFile ("presets"));
    EXPECT_EQ (list.getRelativeFolder(), "TORVIK/presets");
    // With nothing loaded the name is a placeholder, and no file is current while the factory
    // folder is empty.
    EXPECT_EQ (list.getCurrentPresetName(), "(select preset)");
    EXPECT_EQ (list.getCurrentPresetFile(), juce::File());

    const auto init = writePreset (factory, "init.xml", "init", 0.5);
    // Once init.xml exists in the factory folder it counts as the current file, although the name
    // stays the placeholder until something is loaded.
    EXPECT_EQ (list.getCurrentPresetFile(), init);
    EXPECT_EQ (list.getCurrentPresetName(), "(select preset)");

    juce::XmlElement parent ("state");
    list.writeXml (parent, 0);
    // writeXml stores that implied init file as lastfile.
    EXPECT_EQ (parent.getChildByName ("presetlistbase")->getStringAttribute ("lastfile"), init.getFullPathName());
}

TEST_F (PresetListTest, SavingWritesAnXmlFileNamedAfterItAndMakesItCurrent)
{
    product.gain.setValue (0.25);
    auto* saved = saveAs (user.getChildFile ("warm"));
    ASSERT_NE (saved, nullptr);
    // With no current preset, the dialog opens in the user folder; that folder is created by the
    // save, as the next check shows.
    EXPECT_EQ (dialogStart, user); // nothing current yet: the dialog opens in the user folder
    EXPECT_TRUE (user.isDirectory());

    const auto warm = user.getChildFile ("warm.xml");
    const auto text = warm.loadFileAsString();
    // The file starts with a plain XML declaration and has no DOCTYPE line.
    EXPECT_TRUE (text.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?>)")) << text;
    EXPECT_FALSE (text.contains ("DOCTYPE"));

    const auto root = juce::parseXML (warm);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "preset");
    EXPECT_EQ (root->getStringAttribute ("type"), "TORVIK");
    EXPECT_EQ (root->getStringAttribute ("version"), "1.7000000476837158203");
    EXPECT_EQ (root->getStringAttribute ("name"), "warm");
    EXPECT_EQ (root->getChildByAttribute ("name", "gain")->getStringAttribute ("value"), "0.25");

    EXPECT_EQ (list.getCurrentPresetName(), "warm");
    EXPECT_EQ (list.getCurrentPresetFile(), warm);
    // The live state was just written to this file, so it counts as unmodified.
    EXPECT_TRUE (list.isUnmodified());

    // The extension is forced; the next dialog starts at the current file.
    ASSERT_NE (saveAs (user.getChildFile ("warm.txt")), nullptr);
    // The second dialog starts at the current preset file rather than the folder.
    EXPECT_EQ (dialogStart, warm);
    // "warm.txt" is saved as "warm.xml", overwriting the first save instead of creating a second
    // file.
    EXPECT_FALSE (user.getChildFile ("warm.txt").exists());
    EXPECT_EQ (list.getCurrentPresetFile(), warm);

    // Cancelling saves nothing and keeps the current preset.
    EXPECT_EQ (saveAs (juce::File()), nullptr);
    EXPECT_EQ (list.getCurrentPresetName(), "warm");
}

TEST_F (PresetListTest, SavingWithoutASourceOrToAnUnwritablePlaceDoesNothing)
{
    PresetList<Preset> sourceless ("TORVIK", nullptr, nullptr, nullptr);
    bool answered = false;
    // With no source there is nothing to save, so the dialog must never open; the callback is
    // answered with nullptr.
    sourceless.setSaveFileChooser ([] (const juce::File&, auto) { FAIL() << "no dialog without a source"; });
    sourceless.savePresetAs ([&] (Preset* p) { answered = (p == nullptr); });
    EXPECT_TRUE (answered);
    EXPECT_EQ (sourceless.savePreset (user.getChildFile ("x.xml")), nullptr);
    EXPECT_FALSE (user.getChildFile ("x.xml").exists());

    // The product alone serves as source when it is one.
    PresetList<Preset> viaListener ("TORVIK", &product, nullptr, nullptr);
    // TinyProduct is both listener and PresetSource, so the listener alone is enough for the list
    // to find its source.
    EXPECT_EQ (viaListener.getPresetSource(), &product);

    // A place that cannot be written leaves the current preset as it was.
    const auto blocker = writePreset (user, "blocker", "blocker", 0.5); // a file where a folder is needed
    // "blocker" is a file, so the folder the save needs under it cannot be created and savePreset
    // returns nullptr.
    EXPECT_EQ (list.savePreset (blocker.getChildFile ("warm.xml")), nullptr);
    EXPECT_EQ (list.getCurrentPreset(), nullptr);
}

TEST_F (PresetListTest, MenuListsUserAndFactoryPresetsWithIdsInThatOrder)
{
    writePreset (user, "a.xml", "alpha", 0.1);
    // The upper-case extension still counts as a preset.
    writePreset (user, "b.XML", "beta", 0.2);
    // Its type names another product, so it is left out of the menu.
    writePreset (user, "other.xml", "foreign", 0.3, "OTHERPRODUCT");
    // Preset content in a .txt file is still ignored: only XML files are listed.
    user.getChildFile ("notes.txt").replaceWithText (presetText ("notes", 0.1));
    writePreset (factory, "c.xml", "gamma", 0.4);
    writePreset (factory, "d.xml", "delta", 0.5);
    writePreset (factory.getChildFile ("drums"), "e.xml", "epsilon", 0.6);
    factory.getChildFile ("empty").createDirectory();

    juce::PopupMenu menu;
    juce::StringArray files;
    list.buildPresetMenu (menu, files, 1);

    // The factory sub-menu comes first on the top level even though user presets take the lower
    // ids.
    EXPECT_EQ (describe (menu), juce::StringArray ("factory> logo", "user> user"));

    const auto userRows = describe (subMenu (menu, "user"));
    // Only alpha and beta: the foreign preset and the text file are excluded.
    EXPECT_EQ (userRows.size(), 2);
    EXPECT_TRUE (userRows.contains ("alpha:" +
                                    juce::String (files.indexOf (user.getChildFile ("a.xml").getFullPathName()) + 1)));
    EXPECT_TRUE (
        userRows.contains ("beta:" + juce::String (files.indexOf (user.getChildFile ("b.XML").getFullPathName()) + 1)));

    const auto& factoryMenu = subMenu (menu, "factory");
    const auto factoryRows = describe (factoryMenu);
    // A factory folder is listed as a sub-menu only when it holds presets.
    EXPECT_EQ (factoryRows.size(), 3); // gamma, delta and the "drums" folder; "empty" is left out
    EXPECT_TRUE (factoryRows.contains ("drums>"));
    EXPECT_FALSE (factoryRows.contains ("empty>"));
    EXPECT_EQ (
        describe (subMenu (factoryMenu, "drums")),
        juce::StringArray ("epsilon:" +
                           juce::String (files.indexOf (factory.getChildFile ("drums/e.xml").getFullPathName()) + 1)));

    // User ids 1 and 2, then factory ids 3 to 5, in the same order as the files.
    ASSERT_EQ (files.size(), 5);
    // Ids follow the files list, so paths at indices 0 and 1 are user files and 2 to 4 are factory
    // files.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE (juce::File (files[i]).isAChildOf (user)) << files[i];
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE (juce::File (files[i]).isAChildOf (factory)) << files[i];

    // Without folders both sub-menus are empty.
    user.deleteRecursively();
    factory.deleteRecursively();
    juce::PopupMenu bare;
    juce::StringArray none;
    // Missing folders still give both sub-menus, with no items and no paths.
    list.buildPresetMenu (bare, none, 1);
    EXPECT_EQ (describe (bare), juce::StringArray ("factory> logo", "user> user"));
    EXPECT_TRUE (none.isEmpty());
}

TEST_F (PresetListTest, HandlingTheChosenIdLoadsWithHistoryOrHandsThePresetOver)
{
    writePreset (user, "a.xml", "alpha", 0.1);
    writePreset (user, "b.xml", "beta", 0.2);
    juce::PopupMenu menu;
    juce::StringArray files;
    list.buildPresetMenu (menu, files, 1);

    // Id 0 means the menu was dismissed; id 3 is past the two files listed.
    EXPECT_EQ (list.handlePresetMenuResult (0, files, 1, &history).preset, nullptr); // dismissed
    EXPECT_EQ (list.handlePresetMenuResult (3, files, 1, &history).preset, nullptr); // no such item

    // Without an undo manager the caller gets the preset, nothing is applied.
    auto unloaded = list.handlePresetMenuResult (1, files, 1, nullptr);
    // The result owns the unloaded preset, and its preset pointer refers to that same object.
    ASSERT_NE (unloaded.unloaded, nullptr);
    EXPECT_EQ (unloaded.preset, unloaded.unloaded.get());
    EXPECT_EQ (unloaded.preset->getFilePath(), files[0]);
    // Nothing was applied: no current preset and gain still at its default 0.5.
    EXPECT_EQ (list.getCurrentPreset(), nullptr);
    EXPECT_DOUBLE_EQ (product.gain.getValue(), 0.5);

    // With one, the preset is current and its changes are steps of the caller's transaction.
    history.beginNewTransaction ("change preset");
    auto loaded = list.handlePresetMenuResult (2, files, 1, &history);
    EXPECT_EQ (loaded.preset, list.getCurrentPreset());
    EXPECT_EQ (loaded.unloaded, nullptr);
    EXPECT_EQ (list.getCurrentPresetFile().getFullPathName(), files[1]);
    // The order inside the user folder is not assumed, so the expected gain is worked out from
    // which file ended up at index 1.
    EXPECT_DOUBLE_EQ (product.gain.getValue(), juce::File (files[1]) == user.getChildFile ("a.xml") ? 0.1 : 0.2);
    // The load opened no transaction of its own; its steps sit under the caller's name.
    EXPECT_EQ (history.getUndoDescription(), "change preset");

    history.undo();
    EXPECT_DOUBLE_EQ (product.gain.getValue(), 0.5);
}

TEST_F (PresetListTest, NextAndPreviousStepThroughTheMenuAndStopAtTheEnds)
{
    writePreset (user, "u1.xml", "u1", 0.1);
    writePreset (factory, "f1.xml", "f1", 0.2);
    writePreset (factory, "f2.xml", "f2", 0.3);

    juce::PopupMenu menu;
    juce::StringArray files;
    list.buildPresetMenu (menu, files, 1);
    ASSERT_EQ (files.size(), 3);

    // Stepping needs a current file; with nothing loaded and no init.xml neither direction is
    // possible.
    EXPECT_FALSE (list.hasNext()); // nothing current, no init preset
    EXPECT_FALSE (list.hasPrevious());
    EXPECT_FALSE (list.loadNext (&history));

    // files[2] is the last factory preset, so there is nothing after it.
    list.loadPreset (list.createPresetFromFile (juce::File (files[2])), &history);
    EXPECT_FALSE (list.hasNext());
    EXPECT_TRUE (list.hasPrevious());
    EXPECT_FALSE (list.loadNext (&history));
    EXPECT_EQ (list.getCurrentPresetFile().getFullPathName(), files[2]);

    EXPECT_TRUE (list.loadPrevious (&history));
    EXPECT_EQ (list.getCurrentPresetFile().getFullPathName(), files[1]);
    EXPECT_TRUE (list.loadPrevious (&history));
    EXPECT_EQ (list.getCurrentPresetFile().getFullPathName(), files[0]);
    // files[0] is the user preset, as user files are listed before factory ones.
    EXPECT_EQ (list.getCurrentPresetName(), "u1"); // the user preset comes first
    EXPECT_FALSE (list.hasPrevious());
    EXPECT_FALSE (list.loadPrevious (&history));
    EXPECT_TRUE (list.loadNext (&history));
    EXPECT_EQ (list.getCurrentPresetFile().getFullPathName(), files[1]);

    // A current file outside the folders allows neither direction.
    const auto elsewhere = writePreset (TestFolders::makeTemporaryFolder ("elsewhere"), "x.xml", "x", 0.4);
    // A file outside both preset folders has no position in the list, so stepping is impossible.
    list.loadPreset (list.createPresetFromFile (elsewhere), nullptr);
    EXPECT_FALSE (list.hasNext());
    EXPECT_FALSE (list.hasPrevious());
}

TEST_F (PresetListTest, TheCurrentItemShowsWhetherTheSettingsStillMatch)
{
    const auto a = writePreset (user, "a.xml", "alpha", 0.25);
    const auto b = writePreset (user, "b.xml", "beta", 0.75);
    // Counts change notifications the list sends, checked further down.
    ChangeCounter changes (list);

    EXPECT_EQ (iconOf (list, a), ""); // nothing is current yet

    history.beginNewTransaction ("change preset");
    list.loadPreset (list.createPresetFromFile (a), &history);
    // The list re-evaluates only when the history's pending change message is delivered.
    deliverHistoryChange();
    EXPECT_EQ (iconOf (list, a), "checked");
    EXPECT_EQ (iconOf (list, b), "");

    // A knob turned in the editor is a history step: the item turns half-checked ...
    product.gain.setValue (0.3, &history, "gain");
    deliverHistoryChange();
    EXPECT_FALSE (list.isUnmodified());
    EXPECT_EQ (iconOf (list, a), "semiChecked");

    // ... and turning it back to the stored value checks it again.
    product.gain.setValue (0.25, &history, "gain");
    deliverHistoryChange();
    EXPECT_EQ (iconOf (list, a), "checked");

    // Undo is a history change too.
    history.undo();
    // First undo returns gain to 0.3, a mismatch; the second returns it to 0.25.
    deliverHistoryChange();
    EXPECT_EQ (iconOf (list, a), "semiChecked");
    history.undo();
    deliverHistoryChange();
    EXPECT_EQ (iconOf (list, a), "checked");
    EXPECT_GT (changes.flush(), 0); // views hear of every re-evaluation

    // Host automation bypasses the history: the cached answer stands.
    product.gain.setValue (0.9);
    EXPECT_TRUE (list.isUnmodified());
    // Clearing the history is a history change, so the next delivery re-evaluates against gain
    // 0.9.
    history.clearUndoHistory();
    deliverHistoryChange();
    EXPECT_FALSE (list.isUnmodified());

    // A different "version" alone is not a modification.
    product.gain.setValue (0.25);
    // Only the version attribute changes; presetsChanged makes the list reread the file before the
    // comparison.
    a.replaceWithText (a.loadFileAsString().replace ("1.7000000476837158203", "1.5"));
    list.presetsChanged();
    EXPECT_TRUE (list.isUnmodified());
}

TEST_F (PresetListTest, AMissingOrBrokenFileLoadsAsAnEmptyElementAndBecomesCurrent)
{
    const auto broken = user.getChildFile ("broken.xml");
    user.createDirectory();
    // The outer element is complete but the body is not, so the file cannot be parsed as a whole.
    broken.replaceWithText ("<preset type=\"TORVIK\" name=\"broken\"><unclosed>");

    for (const auto& file : { user.getChildFile ("gone.xml"), broken })
    {
        // Set before each load to show the empty element leaves the parameters alone.
        product.gain.setValue (0.8);
        list.loadPreset (list.createPresetFromFile (file), &history);
        // The last load received an empty element tagged "tmp" instead of the file's content.
        EXPECT_EQ (product.loadedTags.getReference (product.loadedTags.size() - 1), "tmp");
        EXPECT_DOUBLE_EQ (product.gain.getValue(), 0.8); // an empty element changes nothing here
        EXPECT_EQ (list.getCurrentPresetFile(), file);
        EXPECT_EQ (list.getCurrentPresetName(), "");
    }

    // The menu reads only outer elements: the broken file is listed, the gone one not.
    juce::PopupMenu menu;
    juce::StringArray files;
    list.buildPresetMenu (menu, files, 1);
    // The broken file is listed because its outer element can be read; the missing one cannot be
    // listed.
    EXPECT_EQ (files, juce::StringArray (broken.getFullPathName()));
}

TEST_F (PresetListTest, IsPresetFileReadsTheOuterElementOnly)
{
    user.createDirectory();
    struct Case
    {
        const char* text;
        bool isPreset;
    };

    for (auto c :
         { Case { R"(<preset type="torvik" name="x"/>)", true },
           Case { R"(<TORVIK name="x"/>)", true }, // no type: the tag decides
           Case { R"(<preset type="OTHER"/>)", false }, Case { R"(<preset/>)", false }, Case { "plain text", false } })
    {
        const auto file = user.getChildFile ("p.xml");
        file.replaceWithText (c.text);
        EXPECT_EQ (list.isPresetFile (file), c.isPreset) << c.text;
    }

    // A file that does not exist is not a preset.
    EXPECT_FALSE (list.isPresetFile (user.getChildFile ("missing.xml")));
}

TEST_F (PresetListTest, SnapshotsRestoreTheirValuesButNotTheDisplayedPreset)
{
    const auto warm = writePreset (user, "warm.xml", "warm", 0.25);
    list.loadPreset (list.createPresetFromFile (warm), nullptr);

    product.gain.setValue (0.6);
    auto* snapshot = list.takeSnapshot();
    ASSERT_NE (snapshot, nullptr);
    // The time is stored in the form formatSnapshotTime gives, such as "3:07:09pm".
    EXPECT_TRUE (snapshot->getStringAttribute ("time").matchesWildcard ("*:??:???m", false));
    EXPECT_EQ (list.getNumSnapshots(), 1);

    product.gain.setValue (0.9);
    list.takeSnapshot();

    history.beginNewTransaction ("load snapshot");
    // The snapshot restores gain 0.6 but leaves the displayed preset name and file unchanged.
    list.loadSnapshot (0, &history);
    EXPECT_DOUBLE_EQ (product.gain.getValue(), 0.6);
    EXPECT_EQ (list.getCurrentPresetName(), "warm");
    EXPECT_EQ (list.getCurrentPresetFile(), warm);

    // The snapshot load was one step of the open transaction, so undo returns gain to 0.9.
    history.undo(); // one undoable step
    EXPECT_DOUBLE_EQ (product.gain.getValue(), 0.9);

    // Index 5 is past the two snapshots, so nothing changes.
    list.loadSnapshot (5, &history); // no such snapshot
    EXPECT_DOUBLE_EQ (product.gain.getValue(), 0.9);

    // Removing the first snapshot moves the 0.9 snapshot to index 0.
    list.deleteSnapshot (0);
    ASSERT_EQ (list.getNumSnapshots(), 1);
    EXPECT_DOUBLE_EQ (XmlText::getDouble (*list.getSnapshot (0)->getChildByAttribute ("name", "gain"), "value", 0),
                      0.9);

    PresetList<Preset> sourceless ("TORVIK", nullptr, nullptr, nullptr);
    // With no source there is no state to capture.
    EXPECT_EQ (sourceless.takeSnapshot(), nullptr);
    EXPECT_EQ (sourceless.getNumSnapshots(), 0);
}

TEST (PresetListSnapshotTime, TwelveHourClockWithSeconds)
{
    // juce::Time counts months from zero; hour 15 becomes 3pm, and hour 0 below becomes 12am.
    EXPECT_EQ (PresetListBase::formatSnapshotTime (juce::Time (2024, 0, 1, 15, 7, 9)), "3:07:09pm");
    EXPECT_EQ (PresetListBase::formatSnapshotTime (juce::Time (2024, 0, 1, 0, 5, 0)), "12:05:00am");
    EXPECT_EQ (PresetListBase::formatSnapshotTime (juce::Time (2024, 0, 1, 11, 59, 59)), "11:59:59am");
}

TEST_F (PresetListTest, UndoOfAPresetFileLoadRestoresTheStateBeforeIt)
{
    const auto a = writePreset (user, "a.xml", "alpha", 0.25);
    const auto b = writePreset (user, "b.xml", "beta", 0.75);
    list.loadPreset (list.createPresetFromFile (a), nullptr);
    // a's file has drive 0.0, so a drive of 3.0 after undo shows the undo restores the state
    // captured before the load, not a's file.
    product.drive.setValue (3.0); // the state before the load differs from a's file

    history.beginNewTransaction ("change preset");
    // The change is carried out through the history, so it can be undone and redone.
    history.perform (new PresetListBase::UndoablePresetChange (list, b));
    EXPECT_DOUBLE_EQ (product.gain.getValue(), 0.75);
    EXPECT_EQ (list.getCurrentPresetName(), "beta");

    history.undo();
    EXPECT_DOUBLE_EQ (product.gain.getValue(), 0.25);
    EXPECT_DOUBLE_EQ (product.drive.getValue(), 3.0);
    EXPECT_EQ (list.getCurrentPresetName(), "alpha");
    EXPECT_EQ (list.getCurrentPresetFile(), a);

    history.redo();
    EXPECT_DOUBLE_EQ (product.gain.getValue(), 0.75);
    EXPECT_EQ (list.getCurrentPresetFile(), b);

    // An action that outlives its list answers false.
    auto list2 = std::make_unique<PresetList<Preset>> ("TORVIK", &product, &product, nullptr);
    PresetListBase::UndoablePresetChange orphan (*list2, a);
    list2.reset();
    // Once its list is destroyed the action can neither perform nor undo.
    EXPECT_FALSE (orphan.perform());
    EXPECT_FALSE (orphan.undo());
}

TEST_F (PresetListTest, StateXmlRoundTripsSettingsCurrentPresetAndLastFile)
{
    const auto warm = writePreset (user, "warm.xml", "warm", 0.25);
    list.loadPreset (list.createPresetFromFile (warm), nullptr);
    product.drive.setValue (4.0);

    juce::XmlElement state ("state");
    // The list writes its own child element holding type, lastfile and the current preset.
    list.writeXml (state, 1);
    auto* element = state.getChildByName ("presetlistbase");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("type"), "TORVIK");
    EXPECT_EQ (element->getStringAttribute ("lastfile"), warm.getFullPathName());
    ASSERT_EQ (element->getNumChildElements(), 1);
    // The child is the current preset by its stored name.
    EXPECT_EQ (element->getChildElement (0)->getStringAttribute ("name"), "warm");

    TinyProduct other;
    PresetList<Preset> restored ("TORVIK", &other, &other, nullptr);
    // Reading into another product applies the stored values, which are the live state at write
    // time rather than the file's.
    restored.readXml (state, 1, nullptr);
    EXPECT_DOUBLE_EQ (other.gain.getValue(), 0.25);
    EXPECT_DOUBLE_EQ (other.drive.getValue(), 4.0);
    EXPECT_EQ (restored.getCurrentPresetName(), "warm");
    EXPECT_EQ (restored.getCurrentPresetFile(), warm);
    // Drive 4.0 was written from the live state, while the file keeps 0.0.
    EXPECT_FALSE (restored.isUnmodified()); // drive differs from the file
}

TEST_F (PresetListTest, ALastFileSavedInTheOldDataFolderIsTheSamePresetInTodays)
{
    // A project saved while the data lived in /opt, opened where it lives
    // in this list's factory folder: the preset is still found, so the
    // menu marks it and stepping goes on from it.
    const auto glue = writePreset (factory, "drums/bus glue.xml", "bus glue", 0.2);
    // The stored path below the list's relative folder, "drums/bus glue.xml", is looked up in this
    // list's factory folder.
    const auto document = juce::parseXML (R"(<state><presetlistbase type="TORVIK"
        lastfile="/opt/ZELK/TORVIK/presets/drums/bus glue.xml"><preset name="bus glue">
        <parameter name="gain" value="0.2"/></preset></presetlistbase></state>)");
    list.readXml (*document, 1, nullptr);
    EXPECT_EQ (list.getCurrentPresetFile().getFullPathName(), glue.getFullPathName());
    // The preset is found and matches, so its menu item is checked.
    EXPECT_EQ (iconOf (list, glue), "checked");
}

TEST_F (PresetListTest, ReadingFindsItsOwnTypeAmongSiblingsOrTakesTheElementAsAPreset)
{
    const auto document = juce::parseXML (R"(<state>
        <presetlistbase type="OTHERPRODUCT" lastfile="/x/other.xml"><preset><parameter name="gain" value="0.1"/></preset></presetlistbase>
        <presetlistbase type="TORVIK" lastfile="/x/mine.xml"><preset name="mine"><parameter name="gain" value="0.2"/></preset></presetlistbase>
        </state>)");
    // Of the two sibling elements, the one whose type is TORVIK is read.
    list.readXml (*document, 1, nullptr);
    EXPECT_DOUBLE_EQ (product.gain.getValue(), 0.2);
    EXPECT_EQ (list.getCurrentPresetName(), "mine");
    EXPECT_EQ (list.getCurrentPresetFile(), juce::File ("/x/mine.xml"));

    // Only another product's list: the element itself is applied as a preset.
    const auto foreign = juce::parseXML (
        R"(<state><presetlistbase type="OTHERPRODUCT"><parameter name="gain" value="0.7"/></presetlistbase></state>)");
    // With no element of its own type, the list applies the element itself and has no current
    // file, as there is no lastfile.
    list.readXml (*foreign, 1, nullptr);
    EXPECT_DOUBLE_EQ (product.gain.getValue(), 0.7);
    EXPECT_EQ (list.getCurrentPresetFile(), juce::File());
}

TEST_F (PresetListTest, DraggingSavesAPresetAndDropsAcceptOnlyThisType)
{
    // The item's second argument is its location, compared with the list's type without regard to
    // case.
    SimpleTaggedItem mine ("/p/a.xml", "torvik", "a"), theirs ("/p/a.xml", "OTHER", "a");
    EXPECT_TRUE (list.acceptsTaggedItem (&mine));
    EXPECT_FALSE (list.acceptsTaggedItem (&theirs));
    EXPECT_FALSE (list.acceptsTaggedItem (nullptr));
    EXPECT_EQ (list.getIconName(), "save");

    std::unique_ptr<TaggedItemBase> dragged;
    // Dragging saves the live state through the save dialog, and the dragged item is named after
    // the saved file.
    list.setSaveFileChooser ([&] (const juce::File&, auto onChosen) { onChosen (user.getChildFile ("drag")); });
    list.createDragItem ([&] (std::unique_ptr<TaggedItemBase> item) { dragged = std::move (item); });
    ASSERT_NE (dragged, nullptr);
    EXPECT_EQ (dragged->getTag(), user.getChildFile ("drag.xml").getFullPathName());
    EXPECT_EQ (dragged->getLocation(), "TORVIK");
    EXPECT_EQ (dragged->getName(), "drag");
    EXPECT_TRUE (user.getChildFile ("drag.xml").existsAsFile());

    bool answered = false;
    // Cancelling the dialog saves nothing, and the drag callback still runs with nullptr.
    list.setSaveFileChooser ([] (const juce::File&, auto onChosen) { onChosen (juce::File()); });
    list.createDragItem (
        [&] (std::unique_ptr<TaggedItemBase> item)
        {
            answered = true;
            EXPECT_EQ (item, nullptr);
        });
    EXPECT_TRUE (answered);
}
