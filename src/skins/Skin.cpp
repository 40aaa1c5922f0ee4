/*
 * Holds a skin description (name, screen ratio, design bounds and an owned list of comps) and the
 * editor's zoom factor, and hands out the background and comp strips through the process-wide
 * PictureCache. A load clears the old comps, builds new ones from the XML, refits the scale and,
 * if a PictureUse is alive, starts the Loader thread. The Loader and the message thread reach the
 * same picture fields, so each read or write of them happens under pictureLock, while decoding and
 * releasing happen outside it. The count of picture uses decides when pictures are read and when
 * they are let go.
 */
#include "skins/Skin.h"
#include "model/OutsideText.h"

#include "model/XmlText.h"
#include "model/ZELKHistory.h"

#include <atomic>
#include <cmath>

namespace
{
juce::Rectangle<int> mainDisplayUsableArea()
{
    // Without a primary display the rectangle is empty, which makes fitScale() return 1.0.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;

    return {};
}
} // namespace

Skin::Skin() : loader (std::make_unique<Loader> (*this)) {}

Skin::~Skin()
{
    // The loader thread is stopped before anything it reads goes away. Clearing the weak
    // references next makes every PictureUse and ResetSizeButton see null and leave the skin alone
    // while its comps are deleted.
    loader->stop();
    masterReference.clear();
    comps.deleteAllItems();
    backgroundImage.release();
    backgroundPicture.reset();
}

void Skin::loadFromFile (const juce::File& descriptionFile)
{
    auto root = OutsideText::parseXmlFile (descriptionFile);

    if (root == nullptr)
        return;

    // The loader reads the file's folder: it must not be running while the
    // file changes.
    loader->stop();
    file = descriptionFile;
    loadFromXml (*root);
}

void Skin::loadFromXml (const juce::XmlElement& root)
{
    // clear() also stops the loader, whose comp list would otherwise point at the comps being
    // discarded.
    clear();

    setName (root.getStringAttribute ("name"));
    screenRatio = XmlText::getFiniteDouble (root, "screenRatio", defaultScreenRatio);
    bounds.setBounds (BoundsDriver::parseRectangle (root.getStringAttribute ("bounds")));

    releaseBackground();

    if (auto* compsElement = root.getChildByName ("comps"))
    {
        for (auto* element : compsElement->getChildIterator())
        {
            // Text nodes, such as the whitespace between tags, are not comps.
            if (element->isTextElement())
                continue;

            // The comp goes into the list before its element is read, so that
            // SkinComp::loadFromXml can find its own index there and use it as the default
            // parameterIndex; the list takes ownership through release().
            auto comp = createComp();
            auto* added = comp.get();
            comps.insertItem (comp.release(), -1);
            added->loadFromXml (*element);
        }
    }

    setScale (fitScale(), true);
    // Set only after the comps exist, so that a later first PictureUse has something to load.
    described = true;

    // Pictures only for views: without one the description is all a load reads.
    if (picturesInUse())
        loader->start();
}

void Skin::addPictureUse()
{
    // Only the change from zero uses to one starts the loader; a skin that has read no description
    // starts nothing.
    if (++pictureUses == 1 && described)
        loader->start();
}

void Skin::removePictureUse()
{
    // The last use ending drops every picture, so closed editors hold no decoded images.
    if (--pictureUses == 0)
        releasePictures();
}

void Skin::releasePictures()
{
    // The loader writes the pictures: it stops before they go.
    loader->reset();
    releaseBackground();

    for (auto* comp : comps.getItems())
        comp->releasePicture();
}

void Skin::releaseBackground()
{
    PictureCache::Shared last;

    {
        const juce::ScopedLock sl (pictureLock);
        backgroundImage.release();
        last = std::move (backgroundPicture);
    }

    // `last` lets go of the picture here, outside the lock.
}

void Skin::clear()
{
    // Stops the thread and empties its comp list before the comps are deleted below.
    loader->reset();

    // Moving the comps undoably into the trash of a history that dies right
    // here deletes them without a trace in the edit history.
    {
        ZELKHistory throwAway;

        while (comps.getNumItems() > 0)
            comps.getLastItem()->moveTo (&throwAway.getTrash(), -1, true, &throwAway);
    }

    // Listeners learn that the comps are gone even when loading then fails to change the scale.
    sendChangeMessage();
}

std::unique_ptr<SkinComp> Skin::createComp() { return std::make_unique<SkinComp> (*this); }

namespace
{
std::atomic<int> largestDrawableSide { Skin::largestEditorSide };
} // namespace

void Skin::setLargestDrawableSide (int pixels) noexcept
{
    // Kept within 1..16384 and shared by every skin in the process: 0 becomes 1, and 32768 becomes
    // 16384.
    largestDrawableSide = juce::jlimit (1, largestEditorSide, pixels);
}

int Skin::getLargestDrawableSide() noexcept { return largestDrawableSide.load(); }

juce::Rectangle<int> Skin::getUsableArea() const
{
    return usableArea != nullptr ? usableArea() : mainDisplayUsableArea();
}

double Skin::getMaximumScale (juce::Rectangle<int> space) const
{
    const auto w = getWidth(), h = getHeight();

    // An empty design rectangle has no size to limit, so only the fixed maximum applies.
    if (w <= 0 || h <= 0)
        return maximumScale;

    const auto side = (double) getLargestDrawableSide();
    // Example: an 800x600 design gives min(5, 16384/800 = 20.48, 16384/600 = 27.3) = 5; with a
    // space of 1440x900 the result becomes min(5, 1.8, 1.5) = 1.5.
    auto largest = juce::jmin (maximumScale, side / w, side / h);

    if (! space.isEmpty())
        largest = juce::jmin (largest, (double) space.getWidth() / w, (double) space.getHeight() / h);

    // The floor wins over the other limits, so a very large design still gets a scale of 0.2.
    return juce::jmax (minimumScale, largest);
}

double Skin::fitScale() const
{
    const auto area = getUsableArea();
    const double ratio = screenRatio.getValue();
    const auto width = getWidth();
    const auto height = getHeight();

    if (area.isEmpty() || width <= 0 || height <= 0)
        return 1.0;

    // Example: a 1920x1080 area at ratio 0.5 and an 800x600 design give 960/800 = 1.2 and 540/600
    // = 0.9, so the scale is 0.9, the tighter axis.
    const auto fitWidth = std::trunc (ratio * area.getWidth()) / width;
    const auto fitHeight = std::trunc (ratio * area.getHeight()) / height;
    return juce::jmin (fitWidth, fitHeight);
}

void Skin::setScale (double newScale, bool notifySynchronously)
{
    // Because the scale starts at -1, the first fit always differs from it and is stored.
    if (std::isnan (newScale) || newScale == getScale())
        return;

    // Whatever asks, the view stays drawable.
    scale = juce::jlimit (minimumScale, getMaximumScale(), newScale);

    if (notifySynchronously)
        sendChangeMessage();

    notifyComps (notifySynchronously);
}

double Skin::getScale() const { return scale.getValue(); }

void Skin::notifyComps (bool synchronously)
{
    // Counts down, so the comps are told from the last to the first.
    for (int i = comps.getNumItems(); --i >= 0;)
    {
        auto* comp = comps.getTypedItem (i);

        if (synchronously)
            comp->sendSynchronousChangeMessage();
        else
            comp->sendChangeMessage();
    }
}

juce::Image Skin::getBackgroundImage()
{
    const juce::ScopedLock sl (pictureLock);
    // The lock is held because the loader may be filling the same hold at the same time.
    return loadPicture ("background", backgroundImage);
}

juce::Image Skin::getBackground (int drawnWidth, int drawnHeight)
{
    PictureCache::Shared picture;

    {
        const juce::ScopedLock sl (pictureLock);
        // Only taking the shared picture happens under the lock; cutting and decoding the area
        // below runs outside it.
        picture = sharePicture ("background", backgroundPicture);
    }

    if (picture == nullptr)
        return {};

    return picture->getArea ({ picture->getWidth(), picture->getHeight() }, drawnWidth, drawnHeight);
}

void Skin::setUsableAreaSource (UsableAreaSource source) { usableArea = std::move (source); }

juce::File Skin::findPicture (const juce::String& baseName) const
{
    // An empty file means no description has been loaded, so there is no folder to look in.
    if (file == juce::File() || baseName.isEmpty())
        return {};

    const auto folder = file.getParentDirectory();
    // Example: "knob" gives "knob.jpg" in the folder of the description.
    const auto picture = folder.getChildFile (baseName + ".jpg");

    // A name such as "../x" or "/x" would reach outside the skin's folder.
    if (picture.getParentDirectory() != folder || ! picture.existsAsFile())
        return {};

    return picture;
}

juce::Image Skin::loadPicture (const juce::String& baseName, PictureCache::Hold& hold) const
{
    if (! hold.isEmpty())
        return hold.getImage();

    const auto picture = findPicture (baseName);

    if (picture == juce::File())
        return {};

    // While no view uses the pictures, the cache is only peeked at, and the hold stays empty, so
    // nothing is kept alive.
    if (! picturesInUse())
        return PictureCache::shared().peek (picture);

    hold = PictureCache::shared().acquire (picture);
    return hold.getImage();
}

PictureCache::Shared Skin::sharePicture (const juce::String& baseName, PictureCache::Shared& held) const
{
    if (held != nullptr)
        return held;

    const auto picture = findPicture (baseName);

    if (picture == juce::File())
        return {};

    auto shared = PictureCache::shared().share (picture);

    // The shared picture is stored only while it is in use; otherwise the caller gets it but the
    // skin does not keep it.
    if (picturesInUse())
        held = shared;

    return shared;
}

juce::Array<juce::PropertyComponent*> Skin::getPropertyComponents()
{
    // Shown to two decimals (a fitted scale reads 0.8533333) and dragged in
    // steps of 0.05; a scale set elsewhere is shown as it is, not snapped
    // (snapping would write back and resize the editor when the row opens).
    struct ScaleSlider : juce::Slider
    {
        double snapValue (double attempted, DragMode mode) override
        {
            // Only drags snap: 0.87 becomes round(17.4) * 0.05 = 0.85, limited to the slider's
            // range; a value set from elsewhere passes through unchanged.
            return mode == notDragging
                       ? attempted
                       : juce::jlimit (getMinimum(), getMaximum(), std::round (attempted / 0.05) * 0.05);
        }
    };

    struct ScaleRow : juce::PropertyComponent
    {
        ScaleRow (juce::Value& v, double largest) : juce::PropertyComponent ("scale")
        {
            slider.setSliderStyle (juce::Slider::LinearBar);
            // An interval of 0 leaves all snapping to snapValue(); the upper end is fixed from the
            // usable area at the time the panel is built.
            slider.setRange (minimumScale, largest, 0.0);
            slider.setNumDecimalPlacesToDisplay (2);
            slider.getValueObject().referTo (v);
            addAndMakeVisible (slider);
        }

        // The slider follows `scale` through its shared Value, so there is nothing to refresh by
        // hand.
        void refresh() override {}

        ScaleSlider slider;
    };

    return { new ScaleRow (scale, getMaximumScale (getUsableArea())), new ResetSizeButton (*this),
             new juce::BooleanPropertyComponent (showParameterReadouts, "show parameter readouts", "visible") };
}

//==============================================================================
Skin::Loader::Loader (Skin& owner) : juce::Thread ("skinloader"), skin (owner) {}

Skin::Loader::~Loader() { stop(); }

void Skin::Loader::start()
{
    // Stopping first keeps at most one run going, and makes the snapshot of comps below safe to
    // take.
    stop();

    compsToLoad = skin.getComps().getItems();
    progress = 0.0;
    startThread();
}

void Skin::Loader::stop()
{
    signalThreadShouldExit();
    // A timeout of -1 waits with no limit for the run to return.
    waitForThreadToExit (-1);
}

void Skin::Loader::reset()
{
    stop();
    compsToLoad.clear();
    progress = 0.0;
}

void Skin::Loader::run()
{
    // The background counts as one picture, so with 3 comps the progress goes 0.25, 0.5, 0.75,
    // 1.0.
    const auto pictures = compsToLoad.size() + 1;
    int loaded = 0;

    // Progress is counted rather than summed, so it cannot reach 1.0 early
    // through rounding, and reaches it exactly with the last picture.
    auto pictureLoaded = [&]
    {
        progress = (double) ++loaded / (double) pictures;
        sendChangeMessage();
    };

    if (threadShouldExit())
        return;

    // Read, not decoded: views decode the parts they draw, at their size.
    {
        const juce::ScopedLock sl (skin.pictureLock);
        // The lock is taken because the message thread may be sharing the same background field
        // through getBackground().
        skin.sharePicture ("background", skin.backgroundPicture);
    }

    pictureLoaded();

    // Walks the snapshot from the last comp to the first, checking for a stop request before each
    // strip.
    for (int i = compsToLoad.size(); --i >= 0;)
    {
        if (threadShouldExit())
            return;

        compsToLoad.getUnchecked (i)->sharePicture();
        pictureLoaded();
    }

    progress = 1.0;
}

//==============================================================================
Skin::PictureUse::PictureUse (Skin& s) : skin (&s) { s.addPictureUse(); }

Skin::PictureUse::~PictureUse()
{
    // The weak reference is null once the skin's destructor has run, and then there is no count
    // left to lower.
    if (auto* s = skin.get())
        s->removePictureUse();
}

//==============================================================================
Skin::ResetSizeButton::ResetSizeButton (Skin& owner) :
    juce::ButtonPropertyComponent ("reset ui size", false), skin (&owner)
{
}

void Skin::ResetSizeButton::buttonClicked()
{
    // Guarded by the weak reference, since the panel row may outlive the skin.
    if (auto* s = skin.get())
        s->setScale (s->fitScale(), true);
}
