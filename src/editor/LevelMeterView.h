#pragma once

#include "dsp/LevelMeter.h"
#include "model/SharedTick.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** A level meter for one to two channels: per channel a peak bar with a
    peak-hold line that stays 1.5 s, an RMS bar over it, and a clip light on
    top that latches at full scale until the meter is clicked.

    The scale runs linearly in decibels from -60 (bottom) to +6 dBFS (top).
    It reads its LevelMeter on each beat of the process's shared clock
    (SharedTick, 25 per second) and never writes anything back but the reset
    of what it took; nothing it shows is a parameter or part of any state.
    It repaints only when a reading moves something it draws by at least a
    pixel (or a clip light), so a silent or steady meter costs a look at its
    reading and no drawing. Vertical, or horizontal (the strip's
    compact meter, clip lights at the right). Message thread. */
class LevelMeterView : public juce::Component
{
public:
    static constexpr float floorDecibels = -60.0f, topDecibels = 6.0f;
    /** How long a peak stays marked before the mark follows the level down. */
    static constexpr double holdMilliseconds = 1500.0;
    /** How fast the bars fall when the level drops. */
    static constexpr float fallDecibelsPerSecond = 24.0f;

    /** A view of a meter that outlives it. */
    LevelMeterView (LevelMeter& source, const juce::String& title, bool horizontal = false);
    /** A view of a meter that may go first: the source answers null then,
        and the view falls silent. */
    LevelMeterView (std::function<LevelMeter*()> source, const juce::String& title, bool horizontal = false);
    ~LevelMeterView() override;

    /** Folds one reading in, as of nowMs (the timer passes the clock; tests
        pass their own times). */
    void update (const LevelMeter::Reading& reading, double nowMs);

    int getNumChannels() const noexcept { return numChannels; }
    float getPeakDecibels (int channel) const { return channels[(size_t) channel].peak; }
    float getRmsDecibels (int channel) const { return channels[(size_t) channel].rms; }
    float getHoldDecibels (int channel) const { return channels[(size_t) channel].hold; }
    bool isClipLit (int channel) const { return channels[(size_t) channel].clipped; }
    /** What the meter draws, in whole pixels of its bars: two states that
        compare equal draw the same picture. */
    struct Drawn
    {
        struct Column
        {
            int peak = 0, rms = 0, hold = -1;
            bool clipped = false;
            bool operator== (const Column& o) const
            {
                return peak == o.peak && rms == o.rms && hold == o.hold && clipped == o.clipped;
            }
        };

        int channels = 0;
        std::array<Column, LevelMeter::maxChannels> columns {};
        bool operator== (const Drawn& o) const { return channels == o.channels && columns == o.columns; }
        bool operator!= (const Drawn& o) const { return ! operator== (o); }
    };
    Drawn getDrawn() const;

    /** Puts out the clip lights (what a click does). */
    void resetClipLights();

    /** Where a vertical meter of these bounds draws its bars (below its clip
        lights); the skin generator prints its scale against the same rows. */
    static juce::Rectangle<float> barsArea (juce::Rectangle<float> bounds);
    /** The height in barsArea of a level, clamped to the scale. */
    static float yOf (juce::Rectangle<float> bars, float decibels);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

protected:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    /** Each beat of the shared clock: takes the meter's reading. */
    void timerCallback();

    struct Channel
    {
        float peak = floorDecibels, rms = floorDecibels, hold = floorDecibels;
        double holdSince = 0.0;
        bool clipped = false;
    };

    std::function<LevelMeter*()> source;
    const bool horizontal;
    std::array<Channel, LevelMeter::maxChannels> channels;
    int numChannels = 0;
    double lastUpdate = -1.0;
    SharedTick beat { [this] { timerCallback(); } };

    JUCE_DECLARE_NON_COPYABLE (LevelMeterView)
};
