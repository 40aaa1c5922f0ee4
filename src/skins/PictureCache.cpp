/*
 * Shares decoded pictures across skins in two ways. acquire hands out counted Holds of whole
 * decoded images keyed by path, size and time; each Hold calls back into release when it ends, and
 * the entry is erased when its count reaches zero. share hands out shared pointers to Pictures
 * that keep the file's bytes and decode areas on demand; the cache tracks them only through weak
 * pointers, so it never keeps one alive itself. One lock guards both maps; file reading and
 * decoding run outside it, and each store re-checks the map so a result stored first wins.
 */
#include "skins/PictureCache.h"

#include "model/LockProbe.h"
#include "skins/PartialJpeg.h"

#include <algorithm>

// Atomic because decodes run on any thread, outside every lock.
std::atomic<int> PictureCache::decodes { 0 };

PictureCache::Hold::Hold (PictureCache& owner, juce::String heldKey, juce::Image picture) noexcept :
    cache (&owner), key (std::move (heldKey)), image (std::move (picture))
{
}

PictureCache::Hold::Hold (Hold&& other) noexcept :
    cache (std::exchange (other.cache, nullptr)), key (std::move (other.key)), image (std::move (other.image))
{
}

PictureCache::Hold& PictureCache::Hold::operator= (Hold&& other) noexcept
{
    if (this != &other)
    {
        // Ends this hold's own count before taking over the other's; the self check keeps a hold
        // from releasing itself.
        release();
        cache = std::exchange (other.cache, nullptr);
        key = std::move (other.key);
        image = std::move (other.image);
    }

    return *this;
}

PictureCache::Hold::~Hold() { release(); }

void PictureCache::Hold::release()
{
    // The image goes first, so that when the cache lets go of its own copy
    // the pixels are freed there and then.
    image = {};

    // Nulling the cache makes release idempotent: a later release or the destructor does nothing.
    if (auto* owner = std::exchange (cache, nullptr))
        owner->release (key);

    key = {};
}

//==============================================================================
PictureCache::~PictureCache()
{
    // Holds must not outlive their cache; the shared one lives until the
    // program (or the plug-in's library) ends, after every skin.
    jassert (entries.empty());
    jassert (
        std::all_of (sharedPictures.begin(), sharedPictures.end(), [] (auto& slot) { return slot.second.expired(); }));
}

PictureCache& PictureCache::shared()
{
    static PictureCache cache;
    return cache;
}

juce::String PictureCache::keyOf (const juce::File& file)
{
    return file.getFullPathName() + "|" + juce::String (file.getSize()) + "|" +
           juce::String (file.getLastModificationTime().toMilliseconds());
}

// A missing file returns empty without counting as a decode.
juce::Image PictureCache::decode (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    ++decodes;
    LockProbe::note (LockProbe::Work::pictureDecode);
    return juce::ImageFileFormat::loadFrom (file);
}

PictureCache::Hold PictureCache::acquire (const juce::File& file)
{
    const auto key = keyOf (file);

    {
        const juce::ScopedLock sl (lock);

        if (auto it = entries.find (key); it != entries.end())
        {
            ++it->second.holds;
            return { *this, key, it->second.image };
        }
    }

    // Outside the lock, so one slow decode never blocks other lookups.
    auto picture = decode (file);

    // A missing or broken file is not kept: nothing to share.
    if (! picture.isValid())
        return {};

    const juce::ScopedLock sl (lock);
    // Creates the entry if absent; if another thread stored an image meanwhile, that one is kept
    // and this decode is dropped.
    auto& entry = entries[key];

    if (! entry.image.isValid())
        entry.image = std::move (picture);

    ++entry.holds;
    return { *this, key, entry.image };
}

// Neither counts a hold nor stores a fresh decode.
juce::Image PictureCache::peek (const juce::File& file)
{
    {
        const juce::ScopedLock sl (lock);

        if (auto it = entries.find (keyOf (file)); it != entries.end())
            return it->second.image;
    }

    return decode (file);
}

void PictureCache::release (const juce::String& key)
{
    juce::Image last;

    {
        const juce::ScopedLock sl (lock);
        auto it = entries.find (key);

        if (it == entries.end())
            return;

        // Unknown keys are ignored; the entry goes only when the count reaches zero.
        if (--it->second.holds > 0)
            return;

        last = std::move (it->second.image);
        entries.erase (it);
    }

    // `last` frees the pixels here, outside the lock.
}

PictureCache::Shared PictureCache::share (const juce::File& file)
{
    const auto key = keyOf (file);

    {
        const juce::ScopedLock sl (lock);

        if (auto it = sharedPictures.find (key); it != sharedPictures.end())
            if (auto held = it->second.lock())
                return held;
    }

    if (! file.existsAsFile())
        return {};

    // new rather than make_shared: the constructor is private and only this class is its friend.
    Shared picture (new Picture());

    if (! file.loadFileAsData (picture->bytes) || picture->bytes.isEmpty())
        return {};

    // On success only the bytes are kept and areas are decoded later; otherwise the whole image
    // replaces the bytes.
    if (! PartialJpeg::readSize (picture->bytes.getData(), picture->bytes.getSize(), picture->width, picture->height))
    {
        // Not for the part reader: decoded whole, as the framework reads any
        // picture, and the bytes are not needed any more.
        ++decodes;
        LockProbe::note (LockProbe::Work::pictureDecode);
        picture->whole = juce::ImageFileFormat::loadFrom (picture->bytes.getData(), picture->bytes.getSize());
        picture->bytes.reset();

        if (! picture->whole.isValid())
            return {};

        picture->width = picture->whole.getWidth();
        picture->height = picture->whole.getHeight();
    }

    const juce::ScopedLock sl (lock);

    // Someone else read it meanwhile: theirs is kept, so all share one.
    auto& slot = sharedPictures[key];

    if (auto held = slot.lock())
        return held;

    slot = picture;

    // Forgotten pictures leave empty slots behind; sweep them now and then.
    for (auto it = sharedPictures.begin(); it != sharedPictures.end();)
        it = it->second.expired() ? sharedPictures.erase (it) : std::next (it);

    return picture;
}

// Example: area (40, 300, 60, 100) decodes rows 300 to 399 at full width, then clips (40, 0, 60,
// 100), since the band's row 0 is picture row 300.
juce::Image PictureCache::Picture::decodeArea (juce::Rectangle<int> area)
{
    ++decodes;
    LockProbe::note (LockProbe::Work::pictureDecode);

    if (whole.isValid())
        return whole.getClippedImage (area);

    auto band = PartialJpeg::decodeRows (bytes.getData(), bytes.getSize(), area.getY(), area.getHeight());

    // A full-width area needs no clipping, and an empty band is returned as is.
    if (! band.isValid() || (area.getX() == 0 && area.getWidth() == band.getWidth()))
        return band;

    return band.getClippedImage (area.withY (0));
}

juce::Image PictureCache::Picture::getArea (juce::Rectangle<int> area, int drawnWidth, int drawnHeight)
{
    if (area.isEmpty() || drawnWidth <= 0 || drawnHeight <= 0 || ! juce::Rectangle<int> (width, height).contains (area))
        return {};

    const juce::ScopedLock sl (lock);
    // Each call bumps the counter, so lastUse orders parts from least to most recently asked for.
    ++uses;

    for (auto& part : parts)
    {
        if (part.area == area && part.drawnWidth == drawnWidth && part.drawnHeight == drawnHeight)
        {
            part.lastUse = uses;
            return part.image;
        }
    }

    auto image = decodeArea (area);

    if (! image.isValid())
        return {};

    // Rescaled copies are stored at the drawn size, so the same size later costs no resampling.
    if (image.getWidth() != drawnWidth || image.getHeight() != drawnHeight)
        image = image.rescaled (drawnWidth, drawnHeight, juce::Graphics::highResamplingQuality);
    else if (whole.isValid())
        image = image.createCopy(); // not a window into the whole picture

    // At partsKept parts, the least recently used one is dropped first.
    if (parts.size() >= partsKept)
    {
        auto oldest = std::min_element (parts.begin(), parts.end(),
                                        [] (const Part& a, const Part& b) { return a.lastUse < b.lastUse; });
        parts.erase (oldest);
    }

    parts.push_back ({ area, drawnWidth, drawnHeight, image, uses });
    return image;
}

size_t PictureCache::Picture::getHeldBytes() const
{
    auto bytesOf = [] (const juce::Image& image) -> size_t
    {
        if (! image.isValid())
            return 0;

        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        // Counts row padding as well, since lineStride may exceed width times pixel size.
        return (size_t) data.lineStride * (size_t) data.height;
    };

    const juce::ScopedLock sl (lock);
    auto total = bytes.getSize() + bytesOf (whole);

    for (auto& part : parts)
        total += bytesOf (part.image);

    return total;
}

int PictureCache::getNumHeld() const
{
    const juce::ScopedLock sl (lock);
    auto held = (int) entries.size();

    // Expired slots left behind hold no picture and are not counted.
    for (auto& [key, picture] : sharedPictures)
        held += picture.expired() ? 0 : 1;

    return held;
}

size_t PictureCache::getHeldBytes() const
{
    const juce::ScopedLock sl (lock);
    size_t bytes = 0;

    for (auto& [key, entry] : entries)
    {
        const juce::Image::BitmapData data (entry.image, juce::Image::BitmapData::readOnly);
        bytes += (size_t) data.lineStride * (size_t) data.height;
    }

    // Takes each picture's lock inside the cache's; Picture's methods never take the cache's lock,
    // so the order never reverses.
    for (auto& [key, picture] : sharedPictures)
        if (auto held = picture.lock())
            bytes += held->getHeldBytes();

    return bytes;
}
