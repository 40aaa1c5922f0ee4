/*
 * Turns the LevelMeter's linear readings into per-channel decibel levels that rise at once and
 * fall at a steady rate, with a peak hold and a latching clip light. Each beat takes a reading,
 * folds it in through update() and repaints only if getDrawn() changed. getDrawn(), paint() and
 * the skin's scale share barsArea() and yOf(), so the rows compared are the rows drawn.
 */
#include "editor/LevelMeterView.h"

#include <cmath>
#include <utility>

namespace
{
// Zero or negative gain, where log10 has no value, reads as the floor; otherwise 0.5 gives about
// -6.02 dB, and 0.0001 gives -80, raised to -60.
float toDecibels (float gain)
{
    return gain > 0.0f ? juce::jmax (LevelMeterView::floorDecibels, 20.0f * std::log10 (gain))
                       : LevelMeterView::floorDecibels;
}

// The colours of a meter's rows: safe, loud, too loud.
const juce::Colour well (0xff0d0f12), unlit (0xff1b1f24), green (0xff39c659), yellow (0xffe6c33c), red (0xffef3b2f);
} // namespace

LevelMeterView::LevelMeterView (LevelMeter& s, const juce::String& title, bool isHorizontal) :
    LevelMeterView ([&s] { return &s; }, title, isHorizontal)
{
}

LevelMeterView::LevelMeterView (std::function<LevelMeter*()> s, const juce::String& title, bool isHorizontal) :
    source (std::move (s)), horizontal (isHorizontal)
{
    setTitle (title);
    setOpaque (false);
    setRepaintsOnMouseActivity (false);
    // A meter is read, not operated: Tab passes it by.
    setWantsKeyboardFocus (false);
    beat.start();
}

LevelMeterView::~LevelMeterView() { beat.stop(); }

void LevelMeterView::timerCallback()
{
    // A getter that is empty or answers null folds in an empty reading, so the bars fall to the
    // floor.
    auto* meter = source != nullptr ? source() : nullptr;
    const auto before = getDrawn();
    update (meter != nullptr ? meter->take() : LevelMeter::Reading(), juce::Time::getMillisecondCounterHiRes());

    // Twenty-five repaints a second of a meter that shows the same thing were
    // most of an idle editor's drawing: only a visible change draws.
    if (getDrawn() != before)
        repaint();
}

LevelMeterView::Drawn LevelMeterView::getDrawn() const
{
    auto bounds = getLocalBounds().toFloat();

    if (horizontal)
        bounds = { bounds.getHeight(), bounds.getWidth() };

    const auto bars = barsArea (bounds);
    const auto row = [&bars] (float decibels) { return juce::roundToInt (yOf (bars, decibels)); };
    Drawn drawn;
    drawn.channels = numChannels;

    // With no channel known yet, one column is still described, as paint draws one.
    for (int c = 0; c < juce::jmax (1, numChannels); ++c)
    {
        const auto& ch = channels[(size_t) c];
        // A hold at the floor is recorded as -1, as paint draws no hold line there.
        drawn.columns[(size_t) c] = { row (ch.peak), row (ch.rms), ch.hold > floorDecibels ? row (ch.hold) : -1,
                                      ch.clipped };
    }

    return drawn;
}

void LevelMeterView::update (const LevelMeter::Reading& reading, double nowMs)
{
    // The first update has no earlier time and lets nothing fall; at 24 dB/s, a 40 ms beat lowers
    // the bars by 0.96 dB.
    const auto elapsed = lastUpdate < 0.0 ? 0.0 : juce::jmax (0.0, nowMs - lastUpdate);
    lastUpdate = nowMs;
    const auto fall = fallDecibelsPerSecond * (float) (elapsed / 1000.0);

    // Only a reading with frames sets the channel count, so an empty reading keeps the last count.
    if (reading.frames > 0)
        numChannels = juce::jlimit (0, LevelMeter::maxChannels, reading.channels);

    for (size_t c = 0; c < channels.size(); ++c)
    {
        auto& ch = channels[c];
        const auto peak = reading.frames > 0 ? toDecibels (reading.peak[c]) : floorDecibels;
        const auto rms = reading.frames > 0 ? toDecibels (reading.rms[c]) : floorDecibels;

        // Up at once, down at a steady rate, so short gaps do not flicker.
        ch.peak = juce::jmax (peak, ch.peak - fall);
        ch.rms = juce::jmax (rms, ch.rms - fall);

        // The hold takes the new peak when it is reached or passed, or after 1.5 s; it then jumps
        // straight to the current peak rather than falling.
        if (peak >= ch.hold || nowMs - ch.holdSince >= holdMilliseconds)
        {
            ch.hold = peak;
            ch.holdSince = nowMs;
        }

        // Latches at full scale on the raw gain; only resetClipLights() puts it out.
        if (reading.frames > 0 && reading.peak[c] >= 1.0f)
            ch.clipped = true;
    }
}

void LevelMeterView::resetClipLights()
{
    bool wasLit = false;

    // std::exchange stands before || so each channel is put out even once wasLit is true.
    for (auto& ch : channels)
        wasLit = std::exchange (ch.clipped, false) || wasLit;

    if (wasLit)
        repaint();
}

void LevelMeterView::mouseDown (const juce::MouseEvent&) { resetClipLights(); }

juce::Rectangle<float> LevelMeterView::barsArea (juce::Rectangle<float> bounds)
{
    // The clip lights take a square-ish row on top; the bars the rest.
    const auto light = juce::jmin (bounds.getWidth() * 0.4f, bounds.getHeight() * 0.1f);
    // For 20 by 200: light is min(8, 20) = 8, so the bars start 11 down and, reduced by 2, span x
    // 2 to 18 and y 13 to 198.
    return bounds.withTrimmedTop (light + 3.0f).reduced (2.0f);
}

float LevelMeterView::yOf (juce::Rectangle<float> bars, float decibels)
{
    // -27 dB gives (-27 + 60) / 66 = 0.5, halfway up the bars.
    const auto share =
        (juce::jlimit (floorDecibels, topDecibels, decibels) - floorDecibels) / (topDecibels - floorDecibels);
    return bars.getBottom() - share * bars.getHeight();
}

void LevelMeterView::paint (juce::Graphics& g)
{
    auto bounds = getLocalBounds().toFloat();
    const auto n = juce::jmax (1, numChannels);

    g.setColour (well);
    g.fillRoundedRectangle (bounds, 2.0f);

    // Horizontal meters lay the same drawing on its side.
    if (horizontal)
    {
        // The quarter turn puts the drawing at negative x; translating by the width brings it back
        // inside the component.
        g.addTransform (
            juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi).translated (bounds.getWidth(), 0.0f));
        bounds = { bounds.getHeight(), bounds.getWidth() };
        // Rotated a quarter turn clockwise, the top (loud end and lights)
        // lands at the right.
        g.addTransform (juce::AffineTransform::verticalFlip (bounds.getHeight()));
    }

    const auto bars = barsArea (bounds);
    // This comes to the light's height plus 2, so a light starting 2 px down ends one pixel above
    // the bars.
    const auto lightHeight = bars.getY() - bounds.getY() - 3.0f;
    const auto gap = 2.0f;
    const auto width = (bars.getWidth() - gap * (float) (n - 1)) / (float) n;

    juce::ColourGradient levels (green, 0.0f, bars.getBottom(), red, 0.0f, bars.getY(), false);
    // at() gives a level's share of the height from the bottom, the gradient's position: -18 dB is
    // 0.64, -9 dB is 0.77 and -1 dB is 0.89, so green turns yellow by -9 and red above -1.
    const auto at = [&bars] (float db) { return (double) ((bars.getBottom() - yOf (bars, db)) / bars.getHeight()); };
    levels.addColour (at (-18.0f), green);
    levels.addColour (at (-9.0f), yellow);
    levels.addColour (at (-1.0f), yellow);

    for (int c = 0; c < n; ++c)
    {
        const auto& ch = channels[(size_t) c];
        const auto column =
            juce::Rectangle<float> (bars.getX() + (float) c * (width + gap), bars.getY(), width, bars.getHeight());

        g.setColour (unlit);
        g.fillRect (column);

        // Peak: the whole column, dimmed; RMS: solid, over it.
        g.setGradientFill (levels);
        g.setOpacity (0.45f);
        g.fillRect (column.withTop (yOf (bars, ch.peak)));
        g.setOpacity (1.0f);
        g.fillRect (column.withTop (yOf (bars, ch.rms)));

        if (ch.hold > floorDecibels)
        {
            g.setColour (juce::Colours::white.withAlpha (0.9f));
            g.fillRect (column.withY (yOf (bars, ch.hold) - 1.0f).withHeight (2.0f));
        }

        const auto light = juce::Rectangle<float> (column.getX(), bounds.getY() + 2.0f, width, lightHeight);
        g.setColour (ch.clipped ? red : unlit);
        g.fillRoundedRectangle (light, 1.5f);
    }
}

//==============================================================================
std::unique_ptr<juce::AccessibilityHandler> LevelMeterView::createAccessibilityHandler()
{
    // A read-out: its value is the loudest channel's peak.
    class Value : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit Value (LevelMeterView& v) : view (v) {}
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override
        {
            auto loudest = floorDecibels;

            for (int c = 0; c < juce::jmax (1, view.numChannels); ++c)
                loudest = juce::jmax (loudest, view.getPeakDecibels (c));

            return loudest <= floorDecibels ? juce::String ("-inf dB") : juce::String (loudest, 1) + " dB";
        }
        void setValueAsString (const juce::String&) override {}

    private:
        LevelMeterView& view;
    };

    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::staticText, juce::AccessibilityActions(),
        juce::AccessibilityHandler::Interfaces { std::make_unique<Value> (*this) });
}
