#pragma once

#include "model/OwnedList.h"
#include "model/PropertySource.h"
#include "model/SimpleNamableObject.h"
#include "skins/BoundsDriver.h"
#include "skins/PictureCache.h"
#include "skins/SkinComp.h"

#include <atomic>
#include <functional>

/** The editor's look: a folder holding a description "skin.zelkskin", the
    picture "background.jpg" and one picture strip per comp, "<comp id>.jpg".

    The description's root (whatever its tag) carries "name", "screenRatio"
    (the share of the main display the fitted editor may take per axis,
    default 0.5) and "bounds" (the design rectangle: its size is the editor's
    unscaled size, its origin the point comp areas are measured from). The
    comps are the children of its first "comps" element, in document order.

    Loading a description replaces every comp and refits the scale to the
    screen; it decodes no picture. Pictures are for views: while at least one
    PictureUse (an open view holds one) is alive, the Loader reads them on
    a background thread, after every load and when the first use begins; its
    progress is exactly 1.0 only once every picture is in, and views draw
    pictures only then. Views decode only what they draw, at the size they
    draw it (a strip's frame, the background), through getFrame() and
    getBackground(). When the last use ends the skin lets go of its pictures
    and the progress goes back to 0. An instance on every channel of a
    session thus holds pictures only for the editors that are open, and
    those share them: the pictures come from the process-wide PictureCache.
    Pictures are looked up only in the folder of the description; a missing
    or broken picture stays empty. Nothing is thrown or logged.

    The skin also owns the editor's zoom factor (`scale`) and the switch that
    shows parameter readouts, and offers both in the settings panel. Message
    thread, except what the Loader calls. */
class Skin : public SimpleNamableObject,
             public PropertySource
{
public:
    class Loader;
    class ResetSizeButton;
    class PictureUse;

    /** The usable area (without menu bar and dock) of the main display, in
        logical pixels; empty when there is no display. */
    using UsableAreaSource = std::function<juce::Rectangle<int>()>;

    static constexpr double minimumScale = 0.2;
    static constexpr double maximumScale = 5.0;
    static constexpr double defaultScreenRatio = 0.5;

    Skin();
    ~Skin() override;

    /** Parses the file; when it holds an XML document, the file becomes the
        skin's file and the document is loaded. Otherwise nothing changes. */
    void loadFromFile (const juce::File& descriptionFile);
    /** Replaces the whole skin by the description (see the class comment). */
    virtual void loadFromXml (const juce::XmlElement& root);

    /** A new, empty comp of this skin's kind. */
    virtual std::unique_ptr<SkinComp> createComp();

    virtual int getWidth() const { return bounds.getWidth(); }
    virtual int getHeight() const { return bounds.getHeight(); }

    /** The scale at which the design rectangle takes `screenRatio` of the
        main display's usable area, in the tighter axis. 1.0 when there is
        nothing to fit (no display, or an empty design rectangle). */
    double fitScale() const;

    /** The largest scale the view may take: at most 5, no side beyond what
        can be drawn (16384 pixels, or less where the drawing context says
        so), and, for a non-empty `space`, within that space (the screen the
        editor is on, less what the editor adds around the view). Never
        below the minimum scale. */
    double getMaximumScale (juce::Rectangle<int> space = {}) const;
    /** The usable area of the display fitScale() fits to. */
    juce::Rectangle<int> getUsableArea() const;

    /** The longest side, in pixels, that the editor's drawing can take;
        the OpenGL drawing lowers it to what the driver can render. */
    static void setLargestDrawableSide (int pixels) noexcept;
    static int getLargestDrawableSide() noexcept;
    static constexpr int largestEditorSide = 16384;

    /** Stores newScale limited to 0.2..5 unless it equals the current scale
        (then nothing happens). Synchronous: the skin's change is posted and
        every comp is told at once, last first; otherwise the comps are told
        asynchronously. */
    void setScale (double newScale, bool notifySynchronously);
    double getScale() const;

    /** Sends every comp's change notification, from the last comp to the first. */
    void notifyComps (bool synchronously);

    /** The background picture. While the pictures are in use it is held
        (decoded first if still empty); otherwise it is looked up without
        being kept, so asking holds nothing. */
    juce::Image getBackgroundImage();
    /** The background drawn at drawnWidth x drawnHeight, for views: decoded
        at that size on first use and shared by every view of the same
        picture at that size (PictureCache::Picture). Empty without one.
        Message thread. */
    juce::Image getBackground (int drawnWidth, int drawnHeight);

    /** True while some PictureUse is alive: pictures are decoded and held.
        Any thread. */
    bool picturesInUse() const noexcept { return pictureUses.load() > 0; }

    Loader& getLoader() noexcept { return *loader; }

    /** The description file last loaded, or none. */
    const juce::File& getFile() const noexcept { return file; }
    OwnedList<SkinComp>& getComps() noexcept { return comps; }
    BoundsDriver& getBounds() noexcept { return bounds; }
    juce::Value& getScaleValue() noexcept { return scale; }
    juce::Value& getShowParameterReadouts() noexcept { return showParameterReadouts; }
    juce::Value& getScreenRatio() noexcept { return screenRatio; }

    /** Replaces where fitScale() reads the usable display area (tests, hosts
        without a display); an empty function restores the main display. */
    void setUsableAreaSource (UsableAreaSource source);

    //==========================================================================
    /** "ui". */
    juce::String getPropertiesTitle() override { return "ui"; }
    /** "scale" (from the minimum to getMaximumScale() on the usable area,
        dragged in steps of 0.05, writes `scale` directly), "reset ui size"
        and "show parameter readouts"; the caller owns them. */
    juce::Array<juce::PropertyComponent*> getPropertyComponents() override;

    //==========================================================================
    /** Guards the pictures of the skin and its comps against being decoded by
        the loader and the message thread at once. */
    juce::CriticalSection& getPictureLock() noexcept { return pictureLock; }
    /** "<baseName>.jpg" in the description's folder; none when it is
        missing or the name would leave that folder. */
    juce::File findPicture (const juce::String& baseName) const;

    /** The picture "<baseName>.jpg" (see findPicture()): the one `hold`
        holds already; else, while the pictures are in use, taken into
        `hold` through the process's picture cache; otherwise looked up
        without a hold (`hold` stays empty). Called with the picture lock
        held. */
    juce::Image loadPicture (const juce::String& baseName, PictureCache::Hold& hold) const;
    /** The picture "<baseName>.jpg" as parts for views: the one `held`
        holds already; else, while the pictures are in use, shared into
        `held`; otherwise read without being kept. Called with the picture
        lock held. */
    PictureCache::Shared sharePicture (const juce::String& baseName, PictureCache::Shared& held) const;

protected:
    /** Stops the loader, discards every comp without the edit history ever
        seeing it, and broadcasts a change. */
    void clear();

private:
    friend class PictureUse;
    void addPictureUse();
    void removePictureUse();
    /** Stops the loader and lets go of every picture the skin holds. */
    void releasePictures();
    void releaseBackground();

    juce::File file;
    juce::Value scale { -1.0 }; // negative: never fitted nor set
    juce::Value showParameterReadouts { false };
    juce::Value screenRatio { defaultScreenRatio };
    BoundsDriver bounds;
    OwnedList<SkinComp> comps;
    UsableAreaSource usableArea;

    juce::CriticalSection pictureLock;
    PictureCache::Hold backgroundImage;
    PictureCache::Shared backgroundPicture;
    std::atomic<int> pictureUses { 0 };
    // A skin that never read a description has nothing to load.
    bool described = false;

    std::unique_ptr<Loader> loader;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Skin)
    JUCE_DECLARE_NON_COPYABLE (Skin)
};

//==============================================================================
/** Reads a skin's pictures on the thread "skinloader": the background
    first, then the comps from the last to the first, broadcasting a change
    after each. Progress runs in steps of 1 / (comps + 1) and is exactly 1.0
    only when every picture is in. The stop request is checked before every
    picture, so stopping waits for at most the picture in hand. */
class Skin::Loader : public juce::Thread,
                     public juce::ChangeBroadcaster
{
public:
    explicit Loader (Skin& owner);
    ~Loader() override;

    /** 0..1; any thread. */
    double getProgress() const noexcept { return progress.load(); }

    /** Stops a running load, then loads the skin's current comps afresh.
        Message thread. */
    void start();
    /** Asks the thread to stop and waits until the picture in hand is
        decoded. Message thread. */
    void stop();
    /** Stops, and sets the progress to 0: the pictures are about to go. */
    void reset();

    void run() override;

private:
    // The skin owns the loader and stops it before it changes its comps or
    // dies, so the skin and the comps listed here outlive every run.
    Skin& skin;
    juce::Array<SkinComp*> compsToLoad;
    std::atomic<double> progress { 0.0 };

    JUCE_DECLARE_NON_COPYABLE (Loader)
};

//==============================================================================
/** Keeps a skin's pictures decoded while it lives (an open view holds one).
    The first use starts the loader, the end of the last lets the pictures
    go. Message thread. */
class Skin::PictureUse
{
public:
    explicit PictureUse (Skin& skin);
    ~PictureUse();

private:
    juce::WeakReference<Skin> skin;

    JUCE_DECLARE_NON_COPYABLE (PictureUse)
};

//==============================================================================
/** The settings button "reset ui size": fits the skin's scale to the screen again. */
class Skin::ResetSizeButton : public juce::ButtonPropertyComponent
{
public:
    explicit ResetSizeButton (Skin& owner);

    void buttonClicked() override;
    juce::String getButtonText() const override { return "reset"; }

private:
    juce::WeakReference<Skin> skin;
};
