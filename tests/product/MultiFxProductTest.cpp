#include "product/MultiFxProduct.h"
#include "frame/MultiFxFrame.h"
#include "model/LockOrder.h"
#include "model/ProductFolders.h"
#include "strip/CompStrip.h"
#include "support/MessagePump.h"
#include "support/PluginInstance.h"
#include "support/TestSkins.h"

#include <gtest/gtest.h>

TEST (MultiFxProduct, SkinChooserListsTheSkinFoldersAndSwitches)
{
    {
        PluginInstance instance;
        EXPECT_EQ (instance.product.buildSkinChooser(), nullptr); // no skins: no chooser
    }

    TestSkins::TwoSkins skins;
    PluginInstance instance;
    auto& product = instance.product;
    ASSERT_NE (product.getSkin(), nullptr);
    EXPECT_EQ (product.getSkin()->getFile(), MultiFxProduct::getSkinsFolder().getChildFile ("default/skin.zelkskin"));

    auto* chooser = product.buildSkinChooser();
    ASSERT_NE (chooser, nullptr);
    ASSERT_EQ (chooser->getOptions().size(), 2);
    EXPECT_FALSE (chooser->offersOptionMenu());
    EXPECT_EQ (chooser->getValueText(), "default");

    // The settings row sets the choice holding the process lock: the skin
    // loads once that edit is over, never inside it (a skin load takes the
    // state lock, which comes first, and reads files).
    const auto violations = LockOrder::getViolations();
    {
        const ScopedProcessLock sl (instance.frame.getProcessLock());

        for (auto* option : chooser->getOptions())
            if (option->getName() == "dark")
                chooser->setValue (option->getOptionValue());

        EXPECT_EQ (product.getSkin()->getFile(),
                   MultiFxProduct::getSkinsFolder().getChildFile ("default/skin.zelkskin"));
    }

    const auto dark = MultiFxProduct::getSkinsFolder().getChildFile ("dark/skin.zelkskin");
    EXPECT_TRUE (MessagePump::runUntil ([&] { return product.getSkin()->getFile() == dark; }, 2000));
    EXPECT_EQ (LockOrder::getViolations(), violations);
    TestSkins::waitForPictures (TestSkins::skinOf (product));
}

TEST (MultiFxProduct, ADocumentWithoutTheEditorsAttributesKeepsSkinScaleAndReadouts)
{
    TestSkins::TwoSkins skins;
    PluginInstance instance;
    auto& product = instance.product;
    auto& skin = TestSkins::skinOf (product);
    product.selectSkin ("dark");
    skin.setScale (1.25, true);
    skin.getShowParameterReadouts() = true;
    const auto dark = product.getSkinFile();

    // A factory preset: sound only.
    juce::XmlElement soundOnly ("preset");
    product.readXmlAttributes (soundOnly, 1, nullptr);
    EXPECT_EQ (product.getSkinFile(), dark);
    EXPECT_EQ (skin.getScale(), 1.25);
    EXPECT_TRUE ((bool) skin.getShowParameterReadouts().getValue());

    // A document that has them still applies them.
    juce::XmlElement full ("preset");
    full.setAttribute ("skin",
                       MultiFxProduct::getSkinsFolder().getChildFile ("default/skin.zelkskin").getFullPathName());
    full.setAttribute ("uiscale", 0.75);
    full.setAttribute ("showPopups", 0);
    product.readXmlAttributes (full, 1, nullptr);
    EXPECT_EQ (product.getSkinFile(), MultiFxProduct::getSkinsFolder().getChildFile ("default/skin.zelkskin"));
    EXPECT_EQ (skin.getScale(), 0.75);
    EXPECT_FALSE ((bool) skin.getShowParameterReadouts().getValue());
    TestSkins::waitForPictures (skin);
}

TEST (MultiFxProduct, StoredSkinPathsOnlyCountInsideTheSkinsFolder)
{
    TestSkins::TwoSkins skins;
    PluginInstance instance;
    auto& product = instance.product;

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
