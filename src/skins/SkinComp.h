#pragma once

#include "model/ListItem.h"
#include "model/SimpleNamableObject.h"
#include "skins/BoundsDriver.h"
#include "skins/PictureCache.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/** One component of a skin: a strip of pre-rendered frames placed on the
    background, usually bound to a parameter of the same name.

    The strip holds end - start + 1 frames stacked from the top, each the size
    of the graphic area; start does not offset the rows. The picture is the
    comp's name + ".jpg" next to the skin description, read on the skin's
    loader thread (sharePicture() is the only member that thread touches)
    and decoded a frame at a time, at the size views draw it.

    As a bounds constrainer a comp keeps edited areas at x >= 0, y >= 0 and
    at least 4 x 4 pixels. It follows its own graphic area: while the control
    area is not in use, every change of the graphic area is copied into the
    control area. Message thread, except getImage() and sharePicture(). */
class SkinComp : public juce::ComponentBoundsConstrainer,
                 public ListItem,
                 public SimpleNamableObject,
                 public juce::ChangeListener
{
public:
    explicit SkinComp (Skin& owner);
    ~SkinComp() override;

    /** Reads the comp's element of a skin description; missing attributes
        take their defaults, start is kept at or below end. The picture is
        released so it is loaded again, then a change is broadcast. */
    virtual void loadFromXml (const juce::XmlElement& element);

    /** The picture strip; empty when the file is missing or no picture.
        While the skin's pictures are in use it is held (decoded on first
        use), otherwise looked up without being kept. Safe on the loader
        thread. */
    virtual juce::Image getImage();
    /** Frame `row` of the strip (the graphic area's size, counted from the
        top) drawn at drawnWidth x drawnHeight: what views draw. Decoded on
        first use at that size and shared with every view of the same
        picture (PictureCache::Picture). Empty when the frame is not in the
        picture. While the skin's pictures are in use the strip is shared,
        otherwise read without being kept. Message thread. */
    juce::Image getFrame (int row, int drawnWidth, int drawnHeight);
    /** Reads the strip for views, ahead of their first frame (the loader
        does). Safe on the loader thread. */
    virtual void sharePicture();
    /** Lets go of the picture strip (the skin's pictures are no longer in use). */
    void releasePicture();

    //==========================================================================
    /** The value a comp shows when nothing feeds it one (0 for a plain comp). */
    virtual double getDefaultValue() { return 0.0; }
    /** (start, end): the frame numbers the value runs across. */
    virtual juce::Range<int> getRange() { return { start, end }; }
    /** Stores the comp's own value, kept within 0..1 (NaN is ignored), and
        broadcasts a change. */
    virtual void setValue (double newValue);
    virtual double getValue() { return value; }
    virtual int getNumSteps() { return end - start; }

    /** The mouse control that sits over the comp's picture: a SkinKnob for a
        plain comp. The caller owns it; it may be none. */
    std::unique_ptr<juce::Component> createComponent() override;

    //==========================================================================
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    //==========================================================================
    Skin* getSkin() const;

    BoundsDriver& getGraphicArea() noexcept { return graphicArea; }
    BoundsDriver& getControlArea() noexcept { return controlArea; }
    juce::Value& getInterpolation() noexcept { return interpolation; }
    juce::Value& getUseControlArea() noexcept { return useControlArea; }
    juce::Value& getSensitivity() noexcept { return sensitivity; }
    juce::Value& getGradient() noexcept { return gradient; }

    bool usesControlArea() const { return useControlArea.getValue(); }
    bool interpolates() const { return interpolation.getValue(); }

    int getType() const noexcept { return type; }
    int getClip() const noexcept { return clip; }
    int getStart() const noexcept { return start; }
    int getEnd() const noexcept { return end; }
    int getParameterIndex() const noexcept { return parameterIndex; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getHelp() const noexcept { return help; }

    /** Comp types: what the comp's control does. */
    enum Type
    {
        displayOnly = 0,
        continuous = 1,
        steppedSwitch = 2,
        /** A plate (frame 0) with the caption written over it live, in the
            comp's "textcolour": a choice whose names come from data, not
            from pictures. A click steps to the next choice. */
        choice = 3
    };

    /** The text a choice comp writes over its plate (none for a plain comp). */
    virtual juce::String getCaption() { return {}; }
    /** "textcolour" of the description: the colour of the caption. */
    juce::Colour getTextColour() const noexcept { return textColour; }

private:
    static constexpr int minimumSize = 4;

    juce::WeakReference<Skin> skin;

    BoundsDriver graphicArea { 0, 0, 20, 20 };
    BoundsDriver controlArea { 0, 0, 20, 20 };
    juce::Value interpolation { false };
    juce::Value useControlArea { false };
    juce::Value sensitivity { 100.0 };
    juce::Value gradient { 0.0 };
    int type = 0, clip = 0, start = 0, end = 0, parameterIndex = 0;
    juce::String title, help;
    juce::Colour textColour { juce::Colours::white };
    double value = 0.0;

    // Written by the loader thread, under the skin's picture lock.
    PictureCache::Hold image;
    PictureCache::Shared strip;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SkinComp)
    JUCE_DECLARE_NON_COPYABLE (SkinComp)
};
