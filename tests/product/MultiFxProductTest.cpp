#include "product/MultiFxProduct.h"
#include "frame/MultiFxFrame.h"
#include "model/ProductFolders.h"
#include "strip/CompStrip.h"
#include "support/TestSkins.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h> // declares createPluginFilter

namespace
{
MultiFxProduct& productOf (juce::AudioProcessor& p)
{
    return dynamic_cast<MultiFxProduct&> (*dynamic_cast<ZELKFrame&> (p).getProduct());
}
} // namespace

TEST (MultiFxProduct, SkinChooserListsTheSkinFoldersAndSwitches)
{
    {
        std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
        EXPECT_EQ (productOf (*p).buildSkinChooser(), nullptr); // no skins: no chooser
    }

    TestSkins::TwoSkins skins;
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    auto& product = productOf (*p);
    ASSERT_NE (product.getSkin(), nullptr);
    EXPECT_EQ (product.getSkin()->getFile(), MultiFxProduct::getSkinsFolder().getChildFile ("default/skin.zelkskin"));

    auto* chooser = product.buildSkinChooser();
    ASSERT_NE (chooser, nullptr);
    ASSERT_EQ (chooser->getOptions().size(), 2);
    EXPECT_FALSE (chooser->offersOptionMenu());
    EXPECT_EQ (chooser->getValueText(), "default");

    for (auto* option : chooser->getOptions())
        if (option->getName() == "dark")
            chooser->setValue (option->getOptionValue());

    EXPECT_EQ (product.getSkin()->getFile(), MultiFxProduct::getSkinsFolder().getChildFile ("dark/skin.zelkskin"));
    TestSkins::waitForPictures (TestSkins::skinOf (product));
}

TEST (MultiFxProduct, StoredSkinPathsOnlyCountInsideTheSkinsFolder)
{
    TestSkins::TwoSkins skins;
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    auto& product = productOf (*p);

    juce::XmlElement xml ("state");
    product.writeXmlAttributes (xml, 1);
    EXPECT_EQ (xml.getStringAttribute ("skin"), product.getSkinFile().getFullPathName());

    // A path from another machine (or anywhere else) is looked up by its
    // skin folder's name in this machine's skins folder.
    xml.setAttribute ("skin", "/elsewhere/skins/dark/skin.zelkskin");
    product.readXmlAttributes (xml, 1, nullptr);
    EXPECT_EQ (product.getSkinFile(), MultiFxProduct::getSkinsFolder().getChildFile ("dark/skin.zelkskin"));
    TestSkins::waitForPictures (TestSkins::skinOf (product));

    xml.setAttribute ("skin", "relative/skin.zelkskin"); // not a path at all: the skin stays
    product.readXmlAttributes (xml, 1, nullptr);
    EXPECT_EQ (product.getSkinFile(), MultiFxProduct::getSkinsFolder().getChildFile ("dark/skin.zelkskin"));
}
