#include "skins/PictureCache.h"

#include "model/LockProbe.h"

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

    auto picture = decode (file);

    // A missing or broken file is not kept: nothing to share.
    if (! picture.isValid())
        return {};

    const juce::ScopedLock sl (lock);
    auto& entry = entries[key];

    if (! entry.image.isValid())
        entry.image = std::move (picture);

    ++entry.holds;
    return { *this, key, entry.image };
}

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

        if (--it->second.holds > 0)
            return;

        last = std::move (it->second.image);
        entries.erase (it);
    }

    // `last` frees the pixels here, outside the lock.
}

int PictureCache::getNumHeld() const
{
    const juce::ScopedLock sl (lock);
    return (int) entries.size();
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

    return bytes;
}
