// Skin pictures are decoded for open editors only, and shared between them:
// an instance on every channel of a session must not hold tens of megabytes
// of pictures that nobody looks at.
#include "skins/PictureCache.h"
#include "product/MultiFxProduct.h"
#include "skins/SkinGUI.h"
#include "support/MessagePump.h"
#include "support/PluginInstance.h"
#include "support/TestFolders.h"
#include "support/TestSkins.h"

#include <gtest/gtest.h>

namespace
{
/** The skins the build draws, installed into the test run's data folder. */
struct CacheTestSkins
{
    CacheTestSkins() { juce::File (TORVIK_SKINS_DIR).copyDirectoryTo (MultiFxProduct::getSkinsFolder()); }
    ~CacheTestSkins() { MultiFxProduct::getSkinsFolder().deleteRecursively(); }
};

juce::String skinFolderOf (MultiFxProduct& product) { return product.getSkinFile().getParentDirectory().getFileName(); }

/** The picture files a skin shows: its background and its comps' strips. */
int pictureFilesOf (Skin& skin)
{
    juce::StringArray files { skin.findPicture ("background").getFullPathName() };

    for (auto* comp : skin.getComps().getItems())
        files.addIfNotAlreadyThere (skin.findPicture (comp->getName()).getFullPathName());

    files.removeEmptyStrings();
    return files.size();
}

/** What the decoded pictures of a skin take, at their design size. */
size_t decodedSizeOf (Skin& skin)
{
    size_t bytes = 0;

    for (auto* comp : skin.getComps().getItems())
        if (auto strip = PictureCache::shared().share (skin.findPicture (comp->getName())))
            bytes += (size_t) strip->getWidth() * (size_t) strip->getHeight() * 3;

    return bytes;
}

/** Draws the editor once, as the screen would. */
void paint (juce::Component& editor) { editor.createComponentSnapshot (editor.getLocalBounds()); }

std::unique_ptr<juce::AudioProcessorEditor> openEditorOf (PluginInstance& instance)
{
    return std::unique_ptr<juce::AudioProcessorEditor> (instance.processor->createEditor());
}
} // namespace

TEST (PictureCache, InstancesSkinSwitchesAndRestoredStatesDecodeNothingWithoutAnEditor)
{
    CacheTestSkins installed;
    auto& cache = PictureCache::shared();
    ASSERT_EQ (cache.getNumHeld(), 0);
    const auto decodes = PictureCache::getDecodeCount();

    PluginInstance first, second, third;
    ASSERT_EQ (skinFolderOf (first.product), "default");
    ASSERT_GT (TestSkins::skinOf (first.product).getComps().getNumItems(), 0); // the description was read

    // A skin switch, and a state that names another skin, as a host restores it.
    second.product.selectSkin ("compact");
    ASSERT_EQ (skinFolderOf (second.product), "compact");
    juce::MemoryBlock state;
    second.processor->getStateInformation (state);
    first.processor->setStateInformation (state.getData(), (int) state.getSize());
    MessagePump::runUntil ([&] { return skinFolderOf (first.product) == "compact"; }, 2000);
    EXPECT_EQ (skinFolderOf (first.product), "compact");

    EXPECT_EQ (PictureCache::getDecodeCount(), decodes);
    EXPECT_EQ (cache.getNumHeld(), 0);

    for (auto* instance : { &first, &second, &third })
    {
        auto& skin = TestSkins::skinOf (instance->product);
        EXPECT_FALSE (skin.picturesInUse());
        EXPECT_EQ (skin.getLoader().getProgress(), 0.0);
    }
}

TEST (PictureCache, EditorsDecodeOnlyWhatTheyDrawShareItAndTheLastToCloseFreesIt)
{
    CacheTestSkins installed;
    auto& cache = PictureCache::shared();
    PluginInstance first, second;
    auto& firstSkin = TestSkins::skinOf (first.product);
    auto& secondSkin = TestSkins::skinOf (second.product);
    const auto decodesBefore = PictureCache::getDecodeCount();

    // Opening reads the pictures; nothing is decoded before it is drawn.
    auto firstEditor = openEditorOf (first);
    ASSERT_TRUE (TestSkins::waitForPictures (firstSkin));
    EXPECT_EQ (PictureCache::getDecodeCount(), decodesBefore);
    const auto held = cache.getNumHeld();
    EXPECT_EQ (held, pictureFilesOf (firstSkin));
    EXPECT_GT (held, 10);

    paint (*firstEditor);
    const auto decodedForOne = PictureCache::getDecodeCount() - decodesBefore;
    const auto heldBytes = cache.getHeldBytes();
    EXPECT_GE (decodedForOne, held); // every picture drawn, a frame or the background
    // A frame per strip at the drawn size, not the strips: a fraction of
    // what the decoded pictures take.
    EXPECT_LT (heldBytes, decodedSizeOf (firstSkin) / 4);

    // The second editor of the same skin at the same size decodes nothing
    // and draws the same pixels.
    auto secondEditor = openEditorOf (second);
    ASSERT_TRUE (TestSkins::waitForPictures (secondSkin));
    ASSERT_EQ (secondEditor->getBounds(), firstEditor->getBounds());
    paint (*secondEditor);
    EXPECT_EQ (PictureCache::getDecodeCount() - decodesBefore, decodedForOne);
    EXPECT_EQ (cache.getNumHeld(), held);
    EXPECT_EQ (cache.getHeldBytes(), heldBytes);
    EXPECT_EQ (firstSkin.getBackground (300, 100).getPixelData(), secondSkin.getBackground (300, 100).getPixelData());

    for (int i = 0; i < firstSkin.getComps().getNumItems(); ++i)
        EXPECT_EQ (firstSkin.getComps().getTypedItem (i)->getFrame (0, 40, 40).getPixelData(),
                   secondSkin.getComps().getTypedItem (i)->getFrame (0, 40, 40).getPixelData());

    // A switch in one open editor lets go of that editor's old pictures
    // only: the other editor still holds them.
    first.product.selectSkin ("compact");
    ASSERT_TRUE (TestSkins::waitForPictures (firstSkin));
    EXPECT_GT (cache.getNumHeld(), held);
    firstEditor.reset();
    EXPECT_FALSE (firstSkin.picturesInUse());
    EXPECT_EQ (cache.getNumHeld(), held);

    // The last editor closes: nothing is held any more, by the cache or the skins.
    secondEditor.reset();
    EXPECT_EQ (cache.getNumHeld(), 0);
    EXPECT_EQ (cache.getHeldBytes(), (size_t) 0);
    EXPECT_EQ (secondSkin.getLoader().getProgress(), 0.0);

    // Opening and drawing again decodes again.
    const auto decodesAfter = PictureCache::getDecodeCount();
    auto again = openEditorOf (second);
    ASSERT_TRUE (TestSkins::waitForPictures (secondSkin));
    paint (*again);
    EXPECT_EQ (PictureCache::getDecodeCount() - decodesAfter, decodedForOne);
}

TEST (PictureCache, ARewrittenFileIsANewPictureAndAMissingOneIsNotKept)
{
    auto folder = TestFolders::makeTemporaryFolder ("cache");
    auto file = folder.getChildFile ("p.jpg");
    TestSkins::writeJpeg (file, 20, 10);

    PictureCache cache;
    auto first = cache.acquire (file);
    auto same = cache.acquire (file);
    ASSERT_FALSE (first.isEmpty());
    EXPECT_EQ (first.getImage().getPixelData(), same.getImage().getPixelData());
    EXPECT_EQ (cache.getNumHeld(), 1);

    // Rewritten while held: decoded afresh, the old one stays for its holders.
    TestSkins::writeJpeg (file, 30, 10);
    // As a later edit would be (a plain colour may encode to the same size,
    // within the same millisecond here).
    file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::minutes (1));
    auto rewritten = cache.acquire (file);
    EXPECT_EQ (rewritten.getImage().getWidth(), 30);
    EXPECT_EQ (cache.getNumHeld(), 2);

    EXPECT_TRUE (cache.acquire (folder.getChildFile ("missing.jpg")).isEmpty());
    EXPECT_EQ (cache.getNumHeld(), 2);

    // A moved hold is still one hold.
    auto moved = std::move (first);
    same.release();
    EXPECT_EQ (cache.getNumHeld(), 2);
    moved.release();
    rewritten.release();
    EXPECT_EQ (cache.getNumHeld(), 0);
}
