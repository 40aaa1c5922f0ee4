#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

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

    /** One picture file kept as its bytes, for views: each part of it a view
        draws (one frame of a strip, the whole background) is decoded when
        first asked for, at the size it is drawn, and the parts asked for
        last are kept. A view at 0.7 of the design size showing one frame
        of each strip thus holds a few hundred kilobytes where the decoded
        strips took tens of megabytes, and a second view of the same skin at
        the same size decodes nothing. A picture the part reader cannot read
        (see PartialJpeg) is decoded whole by the framework once and kept.
        Shared by every holder of a Shared; it goes with the last one. Any
        thread; views ask on the message thread. */
    class Picture
    {
    public:
        /** The size of the whole picture. */
        int getWidth() const noexcept { return width; }
        int getHeight() const noexcept { return height; }

        /** The area of the picture drawn at width x height (an RGB image of
            that size). Empty when the area is not wholly inside the picture
            or a size is not positive. */
        juce::Image getArea (juce::Rectangle<int> area, int drawnWidth, int drawnHeight);

        /** Bytes held: the file's and the kept parts' pixels. */
        size_t getHeldBytes() const;

        /** How many drawn parts a picture keeps: the frames a knob turned
            back and forth shows, the background at the sizes of two views. */
        static constexpr size_t partsKept = 12;

    private:
        friend class PictureCache;
        Picture() = default;

        struct Part
        {
            juce::Rectangle<int> area;
            int drawnWidth = 0, drawnHeight = 0;
            juce::Image image;
            unsigned long long lastUse = 0;
        };

        juce::Image decodeArea (juce::Rectangle<int> area);

        juce::MemoryBlock bytes;
        juce::Image whole; // only for pictures the part reader cannot read
        int width = 0, height = 0;

        mutable juce::CriticalSection lock;
        std::vector<Part> parts;
        unsigned long long uses = 0;
    };

    using Shared = std::shared_ptr<Picture>;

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

    /** The picture of the file as parts for views (see Picture): the one
        every holder shares while any holds it, else read afresh. None when
        the file is missing or holds no picture. Reads the file; never on the
        audio thread. */
    Shared share (const juce::File& file);

    /** Pictures held now (whole ones and shared ones), and their size in
        bytes (decoded pixels, and a shared picture's file bytes and parts). */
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
    std::map<juce::String, std::weak_ptr<Picture>> sharedPictures;

    static std::atomic<int> decodes;

    JUCE_DECLARE_NON_COPYABLE (PictureCache)
};
