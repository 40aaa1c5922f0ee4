/*
 * Tests Product through TestInstance: its identity and settings, and a preset created by one
 * instance and loaded into another. It also tests the default-state file that new instances start
 * from. The ProductDefaultState fixture points the user settings folder at a temporary one for
 * each test and restores the previous folders afterwards. The overwrite question is injected as a
 * callback that receives the question and an answer function. Tests answer it at once, defer the
 * answer past the instance's lifetime, or never need it.
 */
#include "model/ProductFolders.h"
#include "support/TestFolders.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

namespace
{
/** Each test gets its own user settings folder, so a default state saved
    here never reaches the instances other tests build. */
class ProductDefaultState : public ::testing::Test
{
protected:
    // The current folders must be read before setOverrides replaces them, because TearDown puts
    // both back from these values.
    void SetUp() override
    {
        data = ProductFolders::getProductDataFolder();
        user = ProductFolders::getUserSettingsFolder();
        // Only the user folder is redirected, and the product data folder stays as it was.
        ProductFolders::setOverrides (data, TestFolders::makeTemporaryFolder ("user-default"));
    }

    void TearDown() override { ProductFolders::setOverrides (data, user); }

    /** Answers the overwrite question with a fixed answer, counting asks. */
    Product::OverwriteQuestion answering (bool ok)
    {
        // The callback answers within the call itself, so saveCurrentStateAsDefault has its answer
        // before it returns. asked and lastQuestion record whether the question came and what it
        // said.
        return [this, ok] (const juce::String& question, std::function<void (bool)> answer)
        {
            ++asked;
            lastQuestion = question;
            answer (ok);
        };
    }

    juce::File data, user;
    int asked = 0;
    juce::String lastQuestion;
};
} // namespace

TEST (Product, IdentityAndSettings)
{
    TestInstance instance;
    auto& product = *instance.product;

    EXPECT_EQ (product.getName(), "TORVIK");
    EXPECT_EQ (product.getVersion(), 1.7f);
    EXPECT_EQ (product.getFrame(), instance.frame.get());
    EXPECT_EQ (instance.frame->getProduct(), &product);
    EXPECT_EQ (product.getPropertiesTitle(), "global settings");
    // 21 host-facing parameters, and index 0 is the same object that find returns for "order".
    EXPECT_EQ (product.getNumParameters(), 21);
    EXPECT_EQ (product.getParameter (0), product.find ("order"));

    auto& helpDelay = product.getHelpDelay();
    EXPECT_EQ (helpDelay.getName(), "helpDelay");
    EXPECT_EQ (helpDelay.getDisplayName(), "help delay");
    EXPECT_EQ (helpDelay.getValue(), 0.2);
    EXPECT_EQ (helpDelay.getMinimum(), 0.0);
    EXPECT_EQ (helpDelay.getMaximum(), 2.0);

    // The preset list is typed and fed by the product.
    auto* list = product.getPresetList();
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getPresetType(), "TORVIK");
    EXPECT_EQ (list->getRelativeFolder(), "TORVIK/presets");
    EXPECT_EQ (list->getPresetSource(), &product);
}

TEST (Product, PresetsCarryTheHostParametersThenTheProductsAttributes)
{
    TestInstance a;
    a.frame->getParameters()[12]->setValue (0.75f);
    a.product->skin = "green";
    // The preset's first child holds the host parameter values under "pluginParameters". The
    // product's own attributes, such as skin, sit on the root.
    auto preset = a.product->createPreset (*a.product->getPresetList());

    EXPECT_EQ (preset->getTagName(), "preset");
    EXPECT_EQ (preset->getStringAttribute ("type"), "TORVIK");
    EXPECT_EQ (preset->getStringAttribute ("version"), "1.7000000476837158203");
    EXPECT_EQ (preset->getChildElement (0)->getStringAttribute ("name"), "pluginParameters");
    EXPECT_EQ (preset->getStringAttribute ("skin"), "green");

    TestInstance b;
    auto& history = b.frame->getHistory();
    // An open transaction lets the load register as an undoable step, which canUndo confirms
    // below.
    history.beginNewTransaction ("change preset");
    b.product->presetLoaded (b.product->getPresetList(), preset.get(), &history);

    EXPECT_EQ (b.product->find ("gain")->getValue(), a.product->find ("gain")->getValue());
    EXPECT_EQ (b.product->skin, "green");
    EXPECT_TRUE (history.canUndo()); // a preset loaded in the editor is an edit
}

TEST_F (ProductDefaultState, NewInstancesStartFromTheSavedDefault)
{
    {
        // The inner scope destroys the first instance before the second is built, so the second
        // can only get these values from the saved file.
        TestInstance first;
        first.frame->getParameters()[3]->setValue (0.9f);
        first.product->element->getRealtimeSampler().getRatioParameter().setValue (2.0);
        first.product->skin = "dark";
        first.product->setOverwriteQuestion (answering (false));
        first.product->saveCurrentStateAsDefault();
        // A refusing answer was installed, yet asked stays 0, so no question is put when no
        // default file exists yet.
        EXPECT_EQ (asked, 0); // nothing to overwrite yet
    }

    const auto file = Product::getDefaultStateFile();
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getFileName(), "default.xml");
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    TestInstance second;
    EXPECT_FLOAT_EQ (second.frame->getParameters()[3]->getValue(), 0.9f);
    EXPECT_EQ (second.product->element->getRealtimeSampler().getRatioParameter().getValue(), 2.0);
    EXPECT_EQ (second.product->skin, "dark");
    // Loading the default at construction is not an undoable edit.
    EXPECT_FALSE (second.frame->getHistory().canUndo());
}

TEST_F (ProductDefaultState, AnExistingDefaultIsReplacedOnlyAfterOk)
{
    TestInstance instance;
    // writeDefaultState writes without asking, creating the file that the later saves must
    // overwrite.
    ASSERT_TRUE (instance.product->writeDefaultState());
    const auto file = Product::getDefaultStateFile();
    const auto saved = file.loadFileAsString();
    instance.product->skin = "changed";

    instance.product->setOverwriteQuestion (answering (false));
    instance.product->saveCurrentStateAsDefault();
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (lastQuestion, "overwrite current settings?");
    // After a "no" answer the file is left byte for byte as it was.
    EXPECT_EQ (file.loadFileAsString(), saved);

    instance.product->setOverwriteQuestion (answering (true));
    instance.product->saveCurrentStateAsDefault();
    EXPECT_EQ (asked, 2);
    EXPECT_TRUE (file.loadFileAsString().contains ("skin=\"changed\""));
}

TEST_F (ProductDefaultState, AnAnswerAfterTheInstanceIsGoneWritesNothing)
{
    std::function<void (bool)> pending;
    {
        TestInstance instance;
        instance.product->writeDefaultState();
        // The answer is stored, not called, so the question is still open when the instance is
        // destroyed.
        instance.product->setOverwriteQuestion ([&] (const juce::String&, std::function<void (bool)> answer)
                                                { pending = std::move (answer); });
        instance.product->skin = "late";
        instance.product->saveCurrentStateAsDefault();
    }

    ASSERT_TRUE (pending != nullptr);
    // Answering after the instance is gone must not write. The file keeps the state written at
    // construction, without "late".
    pending (true);
    EXPECT_FALSE (Product::getDefaultStateFile().loadFileAsString().contains ("late"));
}

TEST_F (ProductDefaultState, AnUnreadableDefaultIsIgnored)
{
    // Truncated XML that cannot be parsed; the instance falls back to its built-in skin "default"
    // and gain 0.5.
    Product::getDefaultStateFile().replaceWithText ("<TestProduct><testproduct skin=");
    TestInstance instance;
    EXPECT_EQ (instance.product->skin, "default");
    EXPECT_EQ (instance.product->find ("gain")->getValue(), 0.5);
}
