#pragma once

#include "skins/BoundDrivenComponent.h"
#include "skins/SkinComp.h"
#include "skins/SkinViewComp.h"

#include <optional>

/** Paints one comp: the frame of its picture strip that its value selects,
    stretched over the comp's scaled graphic area and masked to a rectangle
    or an ellipse with soft edges. Black while the skin's pictures are still
    loading (pictures are read only once they are all in). A parameter
    change repaints this component alone, and only when it shows another
    frame (a knob's strip has fewer frames than its parameter has values,
    and the gain-reduction read-out moves with every meter tick while the
    compressor works). Message thread. */
class SkinCompGUI : public BoundDrivenComponent
{
public:
    SkinCompGUI (SkinComp& comp, SkinViewComp& view);
    ~SkinCompGUI() override;

    /** Which rows of the strip a value shows: `row` at full opacity, then
        `nextRow` over it at `nextOpacity` when that is above 0. */
    struct Frames
    {
        int row = 0;
        int nextRow = 0;
        double nextOpacity = 0.0;
    };
    /** rel = value x (end - start); a stepped switch (type 2) shows row 1
        for any value above 0, other types row trunc(rel), cross-faded to
        the next row by the fraction when interpolating. */
    static Frames chooseFrames (int type, int start, int end, double value, bool interpolation);

    /** The mask for a W x H comp: clip 0 or 2 a rectangle, 1 an ellipse,
        with a soft edge of `gradient` x the size; any other clip is fully
        transparent. */
    static juce::Image buildMask (int width, int height, int clip, double gradient);

    const juce::Image& getMask() const noexcept { return mask; }
    SkinComp* getComp() const { return comp.get(); }

    double getScale() const override;
    juce::Point<int> getOffset() const override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void rebuildMask();

    /** Everything a paint depends on that a comp's change may alter. */
    struct Shown
    {
        bool ready = false;
        int row = 0, nextRow = 0, nextOpacity = 0; // opacity in 1/256ths: what a pixel can show
        juce::String caption;
        bool operator== (const Shown& o) const
        {
            return ready == o.ready && row == o.row && nextRow == o.nextRow && nextOpacity == o.nextOpacity &&
                   caption == o.caption;
        }
    };
    Shown whatIsShown() const;
    std::optional<Shown> lastShown;

    juce::WeakReference<SkinComp> comp;
    juce::WeakReference<SkinViewComp> view;
    juce::Image mask;
    // A full, hard rectangle needs no mask at paint time.
    bool maskIsFull = false;
    int maskType = -1;

    JUCE_DECLARE_NON_COPYABLE (SkinCompGUI)
};
