// The skins the build draws (tools/MakeSkins.cpp), as the plug-in finds them
// in its data folder: every comp bound to a parameter the skin may reach (or
// to a level meter), every picture strip whole. The views of both are written
// as pictures to be looked at.
#include "editor/LevelMeterView.h"
#include "model/ProductFolders.h"
#include "params/ParameterList.h"
#include "skins/SkinGUI.h"
#include "skins/ZELKSkin.h"
#include "skins/ZELKSkinComp.h"
#include "strip/CompStrip.h"
#include "support/TestSkins.h"

#include <gtest/gtest.h>

namespace
{
juce::File shippedSkins() { return juce::File (TORVIK_SKINS_DIR); }

/** A strip and a skin bound to its parameters and meters, as the product binds them. */
struct StripWithSkin
{
    /** The shipped styles, so the style choice has its names. */
    struct Styles
    {
        Styles() { juce::File (TORVIK_DATA_DIR "/styles.json").copyFileTo (file); }
        ~Styles() { file.deleteFile(); }
        juce::File file = ProductFolders::getProductDataFolder().getChildFile ("styles.json");
    };

    explicit StripWithSkin (const juce::String& name)
    {
        for (auto* p : strip.getSkinParameters())
            parameters.addParameter (p, p->getName());

        skin.setUsableAreaSource (TestSkins::testDisplayArea);
        skin.loadFromFile (shippedSkins().getChildFile (name).getChildFile ("skin.zelkskin"));
        skin.bindParameters (parameters);
        skin.bindLevelMeters (strip.getInputMeter(), strip.getOutputMeter());
    }

    ~StripWithSkin() { parameters.clear(); }

    Styles styles;
    CompStrip strip;
    ParameterList parameters;
    ZELKSkin skin;
    // As the editor would hold it: the pictures are decoded for it.
    Skin::PictureUse pictures { skin };
};
} // namespace

TEST (ShippedSkins, EveryCompIsBoundAndHasItsWholePictureStrip)
{
    const auto folders = shippedSkins().findChildFiles (juce::File::findDirectories, false, "*");
    juce::StringArray names;

    for (auto& folder : folders)
        names.add (folder.getFileName());

    ASSERT_TRUE (names.contains ("default"));
    ASSERT_TRUE (names.contains ("compact"));

    for (const auto& name : names)
    {
        SCOPED_TRACE (name.toStdString());
        StripWithSkin fixture (name);
        auto& skin = fixture.skin;
        ASSERT_TRUE (TestSkins::waitForPictures (skin));
        ASSERT_GE (skin.getWidth(), 1000);

        const auto background = skin.getBackgroundImage();
        EXPECT_EQ (background.getWidth(), skin.getWidth());
        EXPECT_EQ (background.getHeight(), skin.getHeight());

        // One comp per parameter a skin reaches (the host's 22 and the
        // colour, saturation and routing beyond them), each bound to its
        // own, and the two level meters.
        const auto skinParameters = fixture.strip.getSkinParameters();
        EXPECT_EQ (skin.getComps().getNumItems(), skinParameters.size() + 2);
        juce::Array<Parameter*> bound;
        juce::Array<LevelMeter*> meters;

        for (auto* item : skin.getComps().getItems())
        {
            auto& comp = dynamic_cast<ZELKSkinComp&> (*item);
            SCOPED_TRACE (comp.getName().toStdString());
            auto* parameter = comp.getParameter();

            if (auto* meter = comp.getLevelMeter())
            {
                EXPECT_EQ (parameter, nullptr);
                EXPECT_EQ (comp.getType(), SkinComp::displayOnly);
                meters.add (meter);
                continue;
            }

            ASSERT_NE (parameter, nullptr);
            EXPECT_TRUE (skinParameters.contains (parameter));
            EXPECT_FALSE (bound.contains (parameter));
            bound.add (parameter);

            EXPECT_TRUE (comp.getTitle().isNotEmpty());
            EXPECT_EQ (parameter->getDisplayName(), comp.getTitle());
            EXPECT_TRUE (comp.getHelp().isNotEmpty());
            EXPECT_FALSE (comp.getHelp().startsWith ("!!"));

            // Display-only read-outs are display comps; everything else takes the mouse.
            EXPECT_EQ (comp.getType() == SkinComp::displayOnly, parameter->isDisplayOnly());

            const auto& area = comp.getGraphicArea().getBounds();
            const auto strip = comp.getImage();
            ASSERT_TRUE (strip.isValid());
            EXPECT_EQ (strip.getWidth(), area.getWidth());
            EXPECT_EQ (strip.getHeight(), (comp.getEnd() - comp.getStart() + 1) * area.getHeight());
            EXPECT_TRUE (skin.getBounds().getBounds().contains (area));

            if (comp.getType() == SkinComp::continuous)
            {
                EXPECT_GE (comp.getEnd() - comp.getStart() + 1, 64);
            }
            else if (comp.getType() == SkinComp::steppedSwitch)
            {
                EXPECT_EQ (comp.getEnd() - comp.getStart() + 1, 2);
            }
            else if (comp.getType() == SkinComp::choice)
            {
                EXPECT_FALSE (parameter->getOptions().isEmpty());
                EXPECT_TRUE (comp.getCaption().isNotEmpty());
            }
        }

        EXPECT_EQ (meters,
                   (juce::Array<LevelMeter*> { &fixture.strip.getInputMeter(), &fixture.strip.getOutputMeter() }));
    }
}

TEST (ShippedSkins, RenderBothSkinsAtTwoScales)
{
    for (auto name : { "default", "compact" })
    {
        StripWithSkin fixture (name);
        ASSERT_TRUE (TestSkins::waitForPictures (fixture.skin));

        // A few settings away from the defaults, as after some work on a mix.
        for (auto [parameter, normalised] : { std::pair { "threshold", 0.55 },
                                              { "ratio", 0.6 },
                                              { "pk2-gain", 0.65 },
                                              { "hp-frequency", 0.2 },
                                              { "compressor-state", 1.0 },
                                              { "ms", 1.0 },
                                              { "attack", 0.3 },
                                              { "ls-gain", 0.4 },
                                              { "reduction", 0.42 },
                                              { "makeup", 0.1 },
                                              { "pre-sat", 0.35 },
                                              { "post-sat", 0.2 },
                                              { "style", 0.03 },
                                              { "mono", 0.0 },
                                              { "dry", 0.15 } })
        {
            auto* p = fixture.parameters.findParameter (parameter);
            ASSERT_NE (p, nullptr) << parameter;
            p->setNormalisedValue (nullptr, false, normalised);
        }

        for (auto scale : { 1.0, 1.5 })
        {
            SkinGUI view (fixture.skin, scale);
            fixture.skin.notifyComps (true);

            // Music on the meters: a mix bus near its peak, the output after
            // some compression, one clip on the input's left.
            for (int i = 0; i < view.getNumCompGUIs(); ++i)
                if (auto* controll = view.getCompControll (i))
                    for (auto* child : controll->getChildren())
                        if (auto* meter = dynamic_cast<LevelMeterView*> (child))
                        {
                            const auto isInput = controll->getComp()->getName() == ZELKSkin::inputLevelName;
                            LevelMeter::Reading r;
                            r.channels = 2;
                            r.frames = 1024;
                            r.peak =
                                isInput ? std::array<float, 2> { 1.0f, 0.71f } : std::array<float, 2> { 0.5f, 0.47f };
                            r.rms =
                                isInput ? std::array<float, 2> { 0.3f, 0.28f } : std::array<float, 2> { 0.25f, 0.24f };
                            meter->update (r, 0.0);
                        }

            EXPECT_EQ (view.getWidth(), (int) (fixture.skin.getWidth() * scale));

            const auto picture = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
            const auto file = juce::File (TORVIK_SKIN_RENDERS)
                                  .getChildFile (juce::String ("skin-") + name + "-" + juce::String (scale) + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
        }
    }
}
