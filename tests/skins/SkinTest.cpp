/*
 * Tests that a Skin loads a description file, decodes pictures only from that file's folder and
 * leaves its state untouched when given bad input. They also check that a reload replaces every
 * comp without adding to an edit history, and that repeated loads or destroying a skin mid-load
 * still end with complete pictures. Further tests cover how the design is fitted into a share of
 * the display, the clamping and notification of setScale, the settings property components, and
 * the order and progress in which the loader reads pictures. The SkinFolder fixture writes a
 * folder of JPEGs plus a description and holds a PictureUse, so its skin's loader decodes.
 */
#include "skins/Skin.h"
#include "model/ZELKHistory.h"
#include "support/ChangeCounter.h"
#include "support/TestFolders.h"
#include "support/TestSkins.h"

#include <gtest/gtest.h>

namespace
{
/** A skin folder with a background, three comps of which only "a" and "c"
    have pictures, a comp whose "picture" is text, and one whose name points
    out of the folder at a real picture. */
struct SkinFolder : ::testing::Test
{
    // The pictures go into a "default" subfolder so that outside.jpg lies one level up, where the
    // comp id "../outside" points.
    void SetUp() override
    {
        auto base = TestFolders::makeTemporaryFolder ("skin");
        folder = base.getChildFile ("default");
        folder.createDirectory();

        TestSkins::writeJpeg (folder.getChildFile ("background.jpg"), 80, 60);
        TestSkins::writeJpeg (folder.getChildFile ("a.jpg"), 20, 60);
        TestSkins::writeJpeg (folder.getChildFile ("c.jpg"), 10, 30);
        // A file with a picture's name but text content, so that decoding it fails.
        folder.getChildFile ("broken.jpg").replaceWithText ("not a picture");
        TestSkins::writeJpeg (base.getChildFile ("outside.jpg"), 10, 10);

        description = TestSkins::writeDescription (folder, "<whatever name='plain' bounds='0,0;800 600'>"
                                                           "<comps>"
                                                           "<knob id='a' graphicarea='0 0 20 20' end='2'/>"
                                                           "<knob id='b'/>"
                                                           "<switch id='c' end='2'/>"
                                                           "<knob id='broken'/>"
                                                           "<knob id='../outside'/>"
                                                           "</comps></whatever>");

        // A fixed display area keeps the fitted scale independent of the real screen.
        skin.setUsableAreaSource (TestSkins::testDisplayArea);
    }

    // Names in the order of the skin's comp list.
    juce::StringArray compNames()
    {
        juce::StringArray names;

        for (auto* comp : skin.getComps().getItems())
            names.add (comp->getName());

        return names;
    }

    juce::File folder, description;
    // The skin must be declared before the PictureUse below, which takes a reference to it when
    // constructed.
    Skin skin;
    // As an open view would: the loader decodes the pictures for it.
    Skin::PictureUse pictures { skin };
};
} // namespace

TEST_F (SkinFolder, LoadsTheDescriptionAndDecodesPicturesOnlyFromItsFolder)
{
    skin.loadFromFile (description);

    EXPECT_EQ (skin.getFile(), description);
    EXPECT_EQ (skin.getName(), "plain");
    EXPECT_EQ (skin.getBounds().getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
    // No screenRatio attribute was given, so this 0.5 is the value a description gets without one.
    EXPECT_EQ ((double) skin.getScreenRatio().getValue(), 0.5);
    // Every comp listed in the file is kept in file order, including those whose pictures are
    // missing or invalid.
    EXPECT_EQ (compNames().joinIntoString (","), "a,b,c,broken,../outside");

    // Pictures are decoded in the background, so results are only checked after the loader
    // finishes.
    ASSERT_TRUE (TestSkins::waitForPictures (skin));
    EXPECT_EQ (skin.getBackgroundImage().getBounds(), juce::Rectangle<int> (0, 0, 80, 60));

    auto& comps = skin.getComps();
    // The comp's image is the whole 20 x 60 strip, not its 20 x 20 graphic area.
    EXPECT_EQ (comps.getTypedItem (0)->getImage().getBounds(), juce::Rectangle<int> (0, 0, 20, 60));
    EXPECT_EQ (comps.getTypedItem (2)->getImage().getBounds(), juce::Rectangle<int> (0, 0, 10, 30));

    // Missing, not a picture, outside the folder: all stay empty, silently.
    for (int i : { 1, 3, 4 })
        EXPECT_FALSE (comps.getTypedItem (i)->getImage().isValid()) << comps.getTypedItem (i)->getName();
}

TEST_F (SkinFolder, MalformedOrMissingDescriptionsChangeNothing)
{
    skin.loadFromFile (description);
    ASSERT_TRUE (TestSkins::waitForPictures (skin));

    // A copy of the comp pointers, compared afterwards to show the same objects are still there.
    auto before = skin.getComps().getItems();
    auto other = folder.getSiblingFile ("other");
    other.createDirectory();
    auto malformed = TestSkins::writeDescription (other, "<skin name='x'><comps>");
    auto notXml = other.getChildFile ("text.zelkskin");
    notXml.replaceWithText ("name=x");

    // The inputs are unclosed XML, plain text, a file that does not exist and a
    // default-constructed File.
    for (auto file : { malformed, notXml, folder.getChildFile ("nothing.zelkskin"), juce::File() })
    {
        skin.loadFromFile (file);

        EXPECT_EQ (skin.getFile(), description);
        EXPECT_EQ (skin.getName(), "plain");
        EXPECT_EQ (skin.getComps().getItems(), before);
        // Progress 1.0 shows that no new load was started.
        EXPECT_EQ (skin.getLoader().getProgress(), 1.0);
    }
}

TEST_F (SkinFolder, ReloadRebuildsEveryCompWithoutTouchingTheEditHistory)
{
    ZELKHistory editHistory;
    // The comps get a history so the test can see that the reload records nothing in it.
    skin.getComps().setHistory (&editHistory);

    skin.loadFromFile (description);
    ASSERT_TRUE (TestSkins::waitForPictures (skin));

    // Weak references go null when their comps are deleted, which shows the reload built new comps
    // instead of reusing the old ones.
    juce::Array<juce::WeakReference<SkinComp>> old;

    for (auto* comp : skin.getComps().getItems())
        old.add (comp);

    ChangeCounter skinChanges (skin);
    skin.loadFromFile (description);

    for (auto& comp : old)
        EXPECT_EQ (comp.get(), nullptr);

    EXPECT_EQ (compNames().joinIntoString (","), "a,b,c,broken,../outside");
    EXPECT_GE (skinChanges.flush(), 1);
    // Rebuilding leaves no undo step and puts no removed comps in the history's trash.
    EXPECT_FALSE (editHistory.canUndo());
    EXPECT_EQ (editHistory.getTrash().getNumItems(), 0);

    // The loader ran again for the new comps.
    ASSERT_TRUE (TestSkins::waitForPictures (skin));
    EXPECT_TRUE (skin.getComps().getTypedItem (0)->getImage().isValid());
}

TEST_F (SkinFolder, ReloadingWhileLoadingWaitsForThePictureInHand)
{
    // Many pictures, so a reload lands in the middle of a load.
    juce::String comps;

    for (int i = 0; i < 40; ++i)
    {
        // Forty tall 200 x 4000 pictures make decoding slow enough that the next load starts
        // before this one ends.
        TestSkins::writeJpeg (folder.getChildFile ("k" + juce::String (i) + ".jpg"), 200, 4000);
        comps << "<knob id='k" << i << "'/>";
    }

    auto many = TestSkins::writeDescription (folder, "<skin bounds='0 0 100 100'><comps>" + comps + "</comps></skin>");

    // Three loads in a row; each one replaces the comps of the load before it.
    for (int round = 0; round < 3; ++round)
        skin.loadFromFile (many);

    ASSERT_TRUE (TestSkins::waitForPictures (skin));

    // Every comp of the final load ends with its full picture, none with a half-finished one.
    for (auto* comp : skin.getComps().getItems())
        EXPECT_EQ (comp->getImage().getHeight(), 4000);

    // A skin destroyed mid-load stops its loader first.
    auto other = std::make_unique<Skin>();
    Skin::PictureUse otherPictures (*other);
    other->setUsableAreaSource (TestSkins::testDisplayArea);
    other->loadFromFile (many);
    other.reset();
}

TEST (Skin, MissingCompsElementGivesNoComps)
{
    Skin skin;
    Skin::PictureUse pictures (skin);
    skin.setUsableAreaSource (TestSkins::testDisplayArea);
    // The comp sits directly under the root with no "comps" element around it, so it is ignored.
    skin.loadFromXml (*juce::parseXML ("<skin name='bare' bounds='0 0 10 10'><comp id='x'/></skin>"));

    EXPECT_EQ (skin.getName(), "bare");
    EXPECT_EQ (skin.getComps().getNumItems(), 0);
    ASSERT_TRUE (TestSkins::waitForPictures (skin));
    // The skin was loaded from XML, not from a file in a folder, so there is no background to
    // decode.
    EXPECT_FALSE (skin.getBackgroundImage().isValid());
}

TEST (Skin, FitsTheDesignIntoItsShareOfTheDisplay)
{
    struct Case
    {
        const char* attributes;
        juce::Rectangle<int> display;
        double expected;
    };

    for (auto c : {
             // Worked cases: with the default ratio 0.5, 2000 x 1200 gives 1000 x 600 and min
             // (1000/1000, 600/500) = 1. With ratio 0.8, 1920 x 1080 gives 1536 x 864 and min
             // (1536/800, 864/400) = 1.92. With ratio 10, 1000 gives 10000 and 10000/100 = 100,
             // and the 50 50 offset plays no part.
             Case { "bounds='0 0 1000 500'", { 0, 0, 2000, 1200 }, 1.0 },
             Case { "bounds='0 0 800 400' screenRatio='0.8'", { 0, 0, 1920, 1080 }, 1.92 },
             Case { "bounds='0 0 100 100' screenRatio='0.3'", { 0, 0, 1001, 1001 }, 3.0 }, // trunc(300.3) / 100
             Case { "bounds='50 50 100 100' screenRatio='10'", { 0, 0, 1000, 1000 }, 100.0 },
             Case { "bounds='0 0 0 0'", { 0, 0, 2000, 1200 }, 1.0 }, // nothing to fit
             Case { "bounds='0 0 1000 500'", {}, 1.0 },              // no display
         })
    {
        Skin skin;
        skin.setUsableAreaSource ([&] { return c.display; });
        skin.loadFromXml (*juce::parseXML (juce::String ("<skin ") + c.attributes + "/>"));

        // fitScale itself is not clamped; only the scale that loading stores is.
        EXPECT_DOUBLE_EQ (skin.fitScale(), c.expected) << c.attributes;
        // Loading fits the scale, within the limits of setScale().
        EXPECT_DOUBLE_EQ (skin.getScale(), juce::jlimit (0.2, 5.0, c.expected)) << c.attributes;
    }
}

TEST (Skin, SetScaleClampsAndTellsTheComps)
{
    Skin skin;
    skin.setUsableAreaSource (TestSkins::testDisplayArea);
    skin.loadFromXml (*juce::parseXML ("<skin bounds='0 0 1000 500'><comps><a/><b/></comps></skin>"));
    ASSERT_EQ (skin.getScale(), 1.0);
    // Delivers the messages left over from loading so the counters below start from nothing.
    skin.dispatchPendingMessages();

    auto& first = *skin.getComps().getTypedItem (0);
    ChangeCounter skinChanges (skin), compChanges (first);

    // Synchronous: the comps hear it at once, the skin's own message follows.
    skin.setScale (7.0, true);
    EXPECT_EQ (skin.getScale(), 5.0);
    // The counts are running totals, so a later value of 2 means one more message arrived.
    EXPECT_EQ (compChanges.count, 1);
    EXPECT_EQ (skinChanges.flush(), 1);

    // Asynchronous: only the comps, later.
    skin.setScale (0.1, false);
    EXPECT_EQ (skin.getScale(), 0.2);
    EXPECT_EQ (compChanges.count, 1);
    // The comp's message arrives only once pending messages are delivered; the skin's total stays
    // at 1.
    EXPECT_EQ (compChanges.flush(), 2);
    EXPECT_EQ (skinChanges.flush(), 1);

    // The current scale, or no number at all: nothing happens.
    skin.setScale (0.2, true);
    // Neither an unchanged scale nor NaN sends any message.
    skin.setScale (std::nan (""), true);
    EXPECT_EQ (skin.getScale(), 0.2);
    EXPECT_EQ (compChanges.flush(), 2);
    EXPECT_EQ (skinChanges.flush(), 1);
}

TEST (Skin, OffersScaleResetAndReadoutsInTheSettings)
{
    Skin skin;
    skin.setUsableAreaSource (TestSkins::testDisplayArea);
    skin.loadFromXml (*juce::parseXML ("<skin bounds='0 0 1000 500'/>"));

    juce::OwnedArray<juce::PropertyComponent> properties;
    properties.addArray (skin.getPropertyComponents());

    EXPECT_EQ (skin.getPropertiesTitle(), "ui");
    ASSERT_EQ (properties.size(), 3);
    EXPECT_EQ (properties[0]->getName(), "scale");
    EXPECT_EQ (properties[1]->getName(), "reset ui size");
    EXPECT_EQ (properties[2]->getName(), "show parameter readouts");

    // The slider writes the scale directly, within the bounds every other
    // way of sizing the view has: from the minimum to the largest scale
    // that fits the display (2000 x 1200 for a 1000 x 500 design: 2).
    auto* knob = dynamic_cast<juce::Slider*> (properties[0]->getChildComponent (0));
    ASSERT_NE (knob, nullptr);
    // The upper bound 2 is this design's fit into the 2000 x 1200 test display, min (2000/1000,
    // 1200/500).
    EXPECT_EQ (knob->getRange(), juce::Range<double> (Skin::minimumScale, 2.0));
    knob->setValue (0.2);
    EXPECT_EQ (skin.getScale(), 0.2);

    // A value set elsewhere shows as it is; a drag moves in steps of 0.05.
    skin.setScale (0.8533, true);
    EXPECT_EQ (knob->getValue(), 0.8533);
    // A drag snaps to the nearest 0.05: 1.2371 lies between 1.20 and 1.25 and is closer to 1.25.
    EXPECT_NEAR (knob->snapValue (1.2371, juce::Slider::absoluteDrag), 1.25, 1e-12);

    auto* reset = dynamic_cast<Skin::ResetSizeButton*> (properties[1]);
    ASSERT_NE (reset, nullptr);
    EXPECT_EQ (reset->getButtonText(), "reset");
    // Clicking the button puts the scale back to 1.0.
    reset->buttonClicked();
    EXPECT_EQ (skin.getScale(), 1.0);

    auto* readouts = dynamic_cast<juce::BooleanPropertyComponent*> (properties[2]);
    ASSERT_NE (readouts, nullptr);
    EXPECT_FALSE (readouts->getState());
    readouts->setState (true);
    EXPECT_TRUE ((bool) skin.getShowParameterReadouts().getValue());
}

namespace
{
/** Notes the loader's progress each time it reads a comp's picture. */
struct ProgressSkin : Skin
{
    struct Comp : SkinComp
    {
        using SkinComp::SkinComp;

        void sharePicture() override
        {
            // The cast holds because comps of this skin come only from createComp below.
            auto& owner = static_cast<ProgressSkin&> (*getSkin());
            // Records each comp's name with the loader's progress at the moment its picture is
            // read.
            owner.seen.add (getName() + "@" + juce::String (owner.getLoader().getProgress()));
            SkinComp::sharePicture();
        }
    };

    // Makes every comp the skin loads the recording kind.
    std::unique_ptr<SkinComp> createComp() override { return std::make_unique<Comp> (*this); }

    juce::StringArray seen;
};
} // namespace

TEST_F (SkinFolder, ProgressStepsOncePerPictureAndIsOneOnlyWhenAllAreIn)
{
    struct Case
    {
        const char* comps;
        const char* seen;
    };

    // The background comes first, then the comps from the last to the first.
    for (auto c : { Case { "", "" }, Case { "<k id='a'/><k id='b'/><k id='c'/>", "c@0.25,b@0.5,a@0.75" } })
    {
        ProgressSkin progressSkin;
        Skin::PictureUse progressPictures (progressSkin);
        progressSkin.setUsableAreaSource (TestSkins::testDisplayArea);
        progressSkin.loadFromFile (
            TestSkins::writeDescription (folder, juce::String ("<skin><comps>") + c.comps + "</comps></skin>"));

        ASSERT_TRUE (TestSkins::waitForPictures (progressSkin)) << c.comps;
        EXPECT_EQ (progressSkin.seen.joinIntoString (","), c.seen);
        EXPECT_TRUE (progressSkin.getBackground (8, 6).isValid());
    }
}
