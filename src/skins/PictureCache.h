#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <map>

/** The decoded pictures of every skin in the process, shared by all the
    instances whose editors show them.

    A skin's pictures take tens of megabytes once decoded, and a session may
    hold an instance on every channel, most of them with no editor open. So
    a picture is decoded only for a skin that an open view uses, and every
    skin that uses the same file (the same path, size and modification time)
    gets the same pixels. Each hold is counted; the cache lets go of a
    picture when the last hold of it ends, and its memory goes when the last
    copy of the image (a view may still draw it) goes.

    Any thread: the skin loader decodes through it, the message thread
    releases. Decoding runs outside the cache's lock, so two threads asking
    for one new file at once may both decode it; the first to finish is
    kept and both get that one. */
class PictureCache
{
public:
    /** One hold of one picture. Empty when the file was missing or no
        picture. Moving passes the hold on; destroying it ends the hold. */
    class Hold
    {
    public:
        Hold() = default;
        Hold (Hold&& other) noexcept;
        Hold& operator= (Hold&& other) noexcept;
        ~Hold();

        const juce::Image& getImage() const noexcept { return image; }
        bool isEmpty() const noexcept { return ! image.isValid(); }
        /** Ends the hold now. */
        void release();

    private:
        friend class PictureCache;
        Hold (PictureCache& owner, juce::String heldKey, juce::Image picture) noexcept;

        PictureCache* cache = nullptr;
        juce::String key;
        juce::Image image;

        JUCE_DECLARE_NON_COPYABLE (Hold)
    };

    PictureCache() = default;
    ~PictureCache();

    /** The one cache of the process. */
    static PictureCache& shared();

    /** Holds the picture of the file, decoding it unless someone holds it
        already. May take as long as a decode; never on the audio thread. */
    Hold acquire (const juce::File& file);

    /** The picture of the file without holding it: the held one if there is
        one, otherwise a decode that nobody keeps. */
    juce::Image peek (const juce::File& file);

    /** Pictures held now, and their decoded size in bytes. */
    int getNumHeld() const;
    size_t getHeldBytes() const;

    /** Decodes done by any cache since the program started (tests and the
        memory tool watch it). */
    static int getDecodeCount() noexcept { return decodes.load(); }

private:
    struct Entry
    {
        juce::Image image;
        int holds = 0;
    };

    /** Path, size and time: a file rewritten while held is a new picture. */
    static juce::String keyOf (const juce::File& file);
    static juce::Image decode (const juce::File& file);
    void release (const juce::String& key);

    mutable juce::CriticalSection lock;
    std::map<juce::String, Entry> entries;

    static std::atomic<int> decodes;

    JUCE_DECLARE_NON_COPYABLE (PictureCache)
};
