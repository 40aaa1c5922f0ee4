#pragma once

#include "product/MultiFxProduct.h"
#include "skins/Skin.h"
#include "skins/ZELKSkin.h"

#include <juce_graphics/juce_graphics.h>

/** Small skins written into temporary folders: a description file and JPEG
    pictures made with the framework's own writer. */
namespace TestSkins
{
/** A usable display area that does not depend on the screen the tests run on. */
inline juce::Rectangle<int> testDisplayArea() { return { 0, 0, 2000, 1200 }; }

inline void writeJpeg (const juce::File& file, int width, int height, juce::Colour colour = juce::Colours::orange)
{
    juce::Image picture (juce::Image::RGB, width, height, true);
    juce::Graphics (picture).fillAll (colour);

    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::JPEGImageFormat().writeImageToStream (picture, out);
}

/** Writes "skin.zelkskin" into folder and answers it. */
inline juce::File writeDescription (const juce::File& folder, const juce::String& xml)
{
    auto description = folder.getChildFile ("skin.zelkskin");
    description.replaceWithText (xml);
    return description;
}

/** Waits until the loader has decoded every picture (or given up); true
    when the progress is exactly 1.0. */
inline bool waitForPictures (Skin& skin)
{
    skin.getLoader().waitForThreadToExit (10000);
    return skin.getLoader().getProgress() == 1.0;
}
/** The product's skin as the skin model the frame made for it. */
inline ZELKSkin& skinOf (const MultiFxProduct& product) { return dynamic_cast<ZELKSkin&> (*product.getSkin()); }
/** Two skins, "default" and "dark", in the test run's product data folder;
    removed again at the end of the test. */
struct TwoSkins
{
    TwoSkins()
    {
        for (auto* name : { "default", "dark" })
        {
            auto folder = MultiFxProduct::getSkinsFolder().getChildFile (name);
            folder.createDirectory();
            TestSkins::writeJpeg (folder.getChildFile ("background.jpg"), 40, 20);
            TestSkins::writeDescription (folder, "<skin name=\"" + juce::String (name) +
                                                     "\" bounds=\"0 0 400 200\"><comps/></skin>");
        }
    }

    ~TwoSkins() { MultiFxProduct::getSkinsFolder().deleteRecursively(); }
};
} // namespace TestSkins
