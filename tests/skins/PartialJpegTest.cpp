// A view decodes one frame of a tall picture strip at a time: the band it
// reads must be exactly the rows the whole picture decodes to, and bytes that
// are no JPEG (or are cut short) must come back empty or intact, never crash.
#include "skins/PartialJpeg.h"
#include "skins/PictureCache.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace
{
/** A strip with detail in every 8 x 8 block and across the colour planes,
    so a misplaced or differently upsampled row shows. */
juce::Image detailedStrip (int width, int height)
{
    juce::Image picture (juce::Image::RGB, width, height, true);
    juce::Random random (7);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelAt (x, y,
                                juce::Colour ((juce::uint8) ((x * 5 + y) & 0xff), (juce::uint8) ((y * 3) & 0xff),
                                              (juce::uint8) random.nextInt (256)));

    return picture;
}

juce::MemoryBlock encode (const juce::Image& picture, juce::ImageFileFormat&& format)
{
    juce::MemoryOutputStream out;
    format.writeImageToStream (picture, out);
    return out.getMemoryBlock();
}

::testing::AssertionResult sameRows (const juce::Image& band, const juce::Image& whole, int top)
{
    for (int y = 0; y < band.getHeight(); ++y)
        for (int x = 0; x < band.getWidth(); ++x)
            if (band.getPixelAt (x, y) != whole.getPixelAt (x, top + y))
                return ::testing::AssertionFailure() << "differs at " << x << "," << top + y;

    return ::testing::AssertionSuccess();
}
} // namespace

TEST (PartialJpeg, ABandIsExactlyThoseRowsOfTheWholePicture)
{
    const auto bytes = encode (detailedStrip (40, 300), juce::JPEGImageFormat());
    const auto whole = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (whole.isValid());

    int width = 0, height = 0;
    ASSERT_TRUE (PartialJpeg::readSize (bytes.getData(), bytes.getSize(), width, height));
    EXPECT_EQ (width, 40);
    EXPECT_EQ (height, 300);

    // Frames at the top, inside, at the bottom, off the decoder's 16-row grid.
    for (auto [top, rows] : { std::pair { 0, 30 }, { 150, 30 }, { 270, 30 }, { 7, 13 }, { 299, 1 } })
    {
        const auto band = PartialJpeg::decodeRows (bytes.getData(), bytes.getSize(), top, rows);
        ASSERT_EQ (band.getBounds(), juce::Rectangle<int> (40, rows)) << top;
        EXPECT_TRUE (sameRows (band, whole, top)) << top;
    }

    // Bands not wholly inside the picture.
    for (auto [top, rows] : { std::pair { 290, 30 }, { -1, 10 }, { 10, 0 }, { 300, 1 } })
        EXPECT_FALSE (PartialJpeg::decodeRows (bytes.getData(), bytes.getSize(), top, rows).isValid()) << top;
}

TEST (PartialJpeg, BytesThatAreNoJpegComeBackEmptyAndCutOnesDoNoHarm)
{
    const auto picture = detailedStrip (16, 64);
    const auto png = encode (picture, juce::PNGImageFormat());
    juce::MemoryBlock noise (4096);
    juce::Random (3).fillBitsRandomly (noise.getData(), noise.getSize());
    const char* const text = "not a picture";
    auto jpeg = encode (picture, juce::JPEGImageFormat());
    const juce::MemoryBlock headerOnly (jpeg.getData(), 2);

    int width = 0, height = 0;

    for (auto* bytes : std::initializer_list<const juce::MemoryBlock*> { &png, &noise, &headerOnly })
    {
        EXPECT_FALSE (PartialJpeg::readSize (bytes->getData(), bytes->getSize(), width, height));
        EXPECT_FALSE (PartialJpeg::decodeRows (bytes->getData(), bytes->getSize(), 0, 8).isValid());
    }

    EXPECT_FALSE (PartialJpeg::readSize (text, 0, width, height));
    EXPECT_FALSE (PartialJpeg::decodeRows (nullptr, 100, 0, 8).isValid());

    // Cut in the middle: the decoder may make up the missing rows, as the
    // framework's own reading would, but nothing fails.
    jpeg.setSize (jpeg.getSize() / 2);
    const auto band = PartialJpeg::decodeRows (jpeg.getData(), jpeg.getSize(), 48, 16);
    EXPECT_TRUE (! band.isValid() || band.getBounds() == juce::Rectangle<int> (16, 16));
}

TEST (PictureCache, APictureDecodesEachDrawnPartOnceAndKeepsOnlyTheLatest)
{
    auto folder = TestFolders::makeTemporaryFolder ("parts");
    const auto strip = detailedStrip (24, 24 * 20);

    // A strip as the skins store it, and the same pixels in a PNG under a
    // JPEG's name, which the framework's decoders read whole.
    auto jpegFile = folder.getChildFile ("strip.jpg");
    auto pngFile = folder.getChildFile ("png-inside.jpg");
    ASSERT_TRUE (jpegFile.replaceWithData (encode (strip, juce::JPEGImageFormat()).getData(),
                                           encode (strip, juce::JPEGImageFormat()).getSize()));
    const auto png = encode (strip, juce::PNGImageFormat());
    ASSERT_TRUE (pngFile.replaceWithData (png.getData(), png.getSize()));

    PictureCache cache;

    for (auto& file : { jpegFile, pngFile })
    {
        auto picture = cache.share (file);
        ASSERT_NE (picture, nullptr) << file.getFileName();
        EXPECT_EQ (cache.share (file), picture); // one per file while held
        EXPECT_EQ (picture->getWidth(), 24);
        EXPECT_EQ (picture->getHeight(), 480);

        // A frame at its drawn size; asked again, the same pixels, no decode.
        const auto frame = picture->getArea ({ 0, 48, 24, 24 }, 17, 17);
        ASSERT_EQ (frame.getBounds(), juce::Rectangle<int> (17, 17));
        auto decodes = PictureCache::getDecodeCount();
        EXPECT_EQ (picture->getArea ({ 0, 48, 24, 24 }, 17, 17).getPixelData(), frame.getPixelData());
        EXPECT_EQ (PictureCache::getDecodeCount(), decodes);

        // At its own size a frame is the picture's rows.
        const auto unscaled = picture->getArea ({ 0, 72, 24, 24 }, 24, 24);
        const auto reference = juce::ImageFileFormat::loadFrom (file);
        EXPECT_TRUE (sameRows (unscaled, reference, 72)) << file.getFileName();

        // Only the latest parts stay: after as many others, the first is
        // decoded again.
        for (int row = 0; row < (int) PictureCache::Picture::partsKept; ++row)
            picture->getArea ({ 0, row * 24 + 1, 24, 24 }, 17, 17);

        decodes = PictureCache::getDecodeCount();
        EXPECT_NE (picture->getArea ({ 0, 48, 24, 24 }, 17, 17).getPixelData(), frame.getPixelData());
        EXPECT_EQ (PictureCache::getDecodeCount(), decodes + 1);

        EXPECT_FALSE (picture->getArea ({ 0, 470, 24, 24 }, 17, 17).isValid()); // beyond the picture
        EXPECT_FALSE (picture->getArea ({ 0, 0, 24, 24 }, 0, 17).isValid());
    }

    // Once nobody holds them, the pictures are gone.
    EXPECT_EQ (cache.getNumHeld(), 0);
    EXPECT_EQ (cache.share (folder.getChildFile ("missing.jpg")), nullptr);
    folder.getChildFile ("empty.jpg").create();
    EXPECT_EQ (cache.share (folder.getChildFile ("empty.jpg")), nullptr);
}
