// The product's editor content with TORVIK's own skins installed in its data
// folder: the skin view of the chosen skin, following skin switches and the
// saved scale while it is open.
#include "frame/ZELKFrame.h"
#include "product/MultiFxProduct.h"
#include "skins/SkinGUI.h"
#include "support/MessagePump.h"
#include "support/TestSkins.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h> // declares createPluginFilter

namespace
{
/** The skins the build draws, installed into the test run's data folder. */
struct InstalledSkins
{
    InstalledSkins() { juce::File (TORVIK_SKINS_DIR).copyDirectoryTo (MultiFxProduct::getSkinsFolder()); }
    ~InstalledSkins() { MultiFxProduct::getSkinsFolder().deleteRecursively(); }
};

MultiFxProduct& productOf (juce::AudioProcessor& p)
{
    return dynamic_cast<MultiFxProduct&> (*dynamic_cast<ZELKFrame&> (p).getProduct());
}

void deliverScale (Skin& skin) { skin.getScaleValue().getValueSource().sendChangeMessage (true); }

/** Comps of a shipped face: one per parameter a skin reaches, and the
    input and output level meters. */
int faceComps (MultiFxProduct& product) { return product.getElement()->getSkinParameters().size() + 2; }
} // namespace

TEST (ProductSkinView, WithoutASkinTheElementsOwnStripIsShown)
{
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    auto content = productOf (*p).createContentComponent();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (dynamic_cast<SkinGUI*> (content.get()), nullptr);
    EXPECT_EQ (content->getHeight(), 21); // the element's horizontal strip
}

TEST (ProductSkinView, ShowsTheChosenSkinAndFollowsSwitchesAndTheSavedScale)
{
    InstalledSkins installed;
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    auto& product = productOf (*p);
    auto& skin = TestSkins::skinOf (product);
    skin.setUsableAreaSource (TestSkins::testDisplayArea);

    auto content = product.createContentComponent();
    auto* view = dynamic_cast<SkinGUI*> (content.get());
    ASSERT_NE (view, nullptr);
    ASSERT_TRUE (TestSkins::waitForPictures (skin));
    EXPECT_EQ (skin.getName(), "TORVIK");
    EXPECT_EQ (view->getNumCompGUIs(), faceComps (product));
    EXPECT_EQ (view->getWidth(), (int) (skin.getWidth() * skin.getScale()));

    // The saved scale, restored while the view is open, resizes it.
    juce::XmlElement state ("state");
    product.writeXmlAttributes (state, 1);
    state.setAttribute ("uiscale", 0.75);
    product.readXmlAttributes (state, 1, nullptr);
    deliverScale (skin);
    EXPECT_DOUBLE_EQ (skin.getScale(), 0.75);
    EXPECT_EQ (view->getWidth(), (int) (skin.getWidth() * 0.75));

    // Choosing the other skin rebuilds the open view on the new design.
    auto* chooser = product.buildSkinChooser();
    ASSERT_NE (chooser, nullptr);

    for (auto* option : chooser->getOptions())
        if (option->getName() == "compact")
            chooser->setValue (option->getOptionValue());

    // The choice loads once its edit is over.
    ASSERT_TRUE (MessagePump::runUntil (
        [&] { return product.getSkinFile().getParentDirectory().getFileName() == "compact"; }, 2000));
    ASSERT_TRUE (TestSkins::waitForPictures (skin));
    skin.getComps().dispatchPendingMessages();
    skin.getBounds().dispatchPendingMessages();
    deliverScale (skin);
    EXPECT_EQ (skin.getName(), "TORVIK compact");
    EXPECT_EQ (view->getNumCompGUIs(), faceComps (product));
    EXPECT_EQ (view->getWidth(), (int) (skin.getWidth() * skin.getScale()));
    EXPECT_EQ (view->getHeight(), (int) (skin.getHeight() * skin.getScale()));
    EXPECT_NE (view->findControll ("threshold"), nullptr);
}
