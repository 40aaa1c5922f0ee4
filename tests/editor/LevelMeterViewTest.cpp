// The level meters: what the audio thread publishes for a block and what the
// view makes of it (peak, RMS, the 1.5 s hold, the latching clip light).
#include "editor/LevelMeterView.h"
#include "editor/MultiFXGUI.h"
#include "support/MessagePump.h"
#include "support/MouseGestures.h"
#include "support/PaintCounting.h"
#include "support/PluginInstance.h"

#include <gtest/gtest.h>

namespace
{
/** A stereo sine of the given peak, a whole number of cycles per block. */
juce::AudioBuffer<float> sine (int frames, float peak)
{
    juce::AudioBuffer<float> b (2, frames);

    for (int n = 0; n < frames; ++n)
        for (int c = 0; c < 2; ++c)
            b.setSample (c, n, peak * (float) std::sin (2.0 * juce::MathConstants<double>::pi * n / 64.0));

    return b;
}

LevelMeter::Reading readingOf (float peak, float rms)
{
    LevelMeter::Reading r;
    r.channels = 2;
    r.frames = 512;
    r.peak = { peak, peak };
    r.rms = { rms, rms };
    return r;
}
} // namespace

TEST (LevelMeterView, ASineAtMinusSixShowsItsPeakAndRmsOnBothMeters)
{
    PluginInstance instance;
    instance.prepare (48000.0, 512);
    auto& strip = instance.strip;
    LevelMeterView input (strip.getInputMeter(), "in");
    LevelMeterView output (strip.getOutputMeter(), "out");
    juce::MidiBuffer midi;

    // No message loop runs here, so the views' timers take nothing: the test
    // takes the readings itself, one every three blocks as the timer would.
    double now = 0.0;

    for (int round = 0; round < 20; ++round)
    {
        for (int i = 0; i < 3; ++i)
        {
            auto block = sine (512, 0.5f);
            instance.processor->processBlock (block, midi);
        }

        now += 33.0;
        input.update (strip.getInputMeter().take(), now);
        output.update (strip.getOutputMeter().take(), now);
    }

    ASSERT_EQ (input.getNumChannels(), 2);

    for (int c = 0; c < 2; ++c)
    {
        // 0.5 is -6.02 dBFS; a sine's RMS is 3.01 dB below its peak.
        EXPECT_NEAR (input.getPeakDecibels (c), -6.02f, 0.1f);
        EXPECT_NEAR (input.getRmsDecibels (c), -9.03f, 0.1f);
        EXPECT_NEAR (input.getHoldDecibels (c), -6.02f, 0.1f);
        EXPECT_FALSE (input.isClipLit (c));

        // The strip's default colour adds a little, but the output shows a
        // level in the same region, RMS below peak.
        EXPECT_GT (output.getPeakDecibels (c), -20.0f);
        EXPECT_LT (output.getRmsDecibels (c), output.getPeakDecibels (c));
    }
}

TEST (LevelMeterView, PublishMergesBlocksUntilTakenAndTakeStartsAfresh)
{
    LevelMeter meter;
    std::vector<float> loud (100, 0.0f), quiet (300, 0.25f);
    loud[10] = -0.8f;
    const float* one[] = { loud.data() };
    const float* two[] = { quiet.data() };
    meter.publish (one, 1, 100);
    meter.publish (two, 1, 300);

    const auto r = meter.take();
    EXPECT_EQ (r.channels, 1);
    EXPECT_EQ (r.frames, 400u);
    EXPECT_FLOAT_EQ (r.peak[0], 0.8f);
    EXPECT_NEAR (r.rms[0], std::sqrt ((0.64 + 300 * 0.0625) / 400.0), 1.0e-6);

    const auto after = meter.take();
    EXPECT_EQ (after.frames, 0u);
    EXPECT_EQ (after.peak[0], 0.0f);
}

TEST (LevelMeterView, HoldStaysForOneAndAHalfSecondsThenFollowsTheLevel)
{
    LevelMeter unused;
    LevelMeterView view (unused, "in");
    view.update (readingOf (0.5f, 0.35f), 0.0);

    struct Step
    {
        double at;
        float peak;
        float expectedHold;
    };
    const auto minus20 = 20.0f * std::log10 (0.1f);
    const Step steps[] = {
        { 500.0, 0.1f, -6.02f },   // quieter: the mark stays
        { 1400.0, 0.1f, -6.02f },  // still inside the hold
        { 1600.0, 0.1f, minus20 }, // past 1.5 s: it follows the level
        { 1700.0, 0.5f, -6.02f },  // a louder peak moves it up at once
    };

    for (const auto& s : steps)
    {
        view.update (readingOf (s.peak, s.peak * 0.7f), s.at);
        EXPECT_NEAR (view.getHoldDecibels (0), s.expectedHold, 0.05f) << "at " << s.at;
    }

    // The bars fall at their steady rate, not at once.
    view.update (readingOf (0.001f, 0.001f), 1800.0);
    EXPECT_NEAR (view.getPeakDecibels (0), -6.02f - LevelMeterView::fallDecibelsPerSecond * 0.1f, 0.05f);
}

TEST (LevelMeterView, ClipLightLatchesUntilTheMeterIsClicked)
{
    LevelMeter unused;
    LevelMeterView view (unused, "out");
    view.setSize (40, 300);

    view.update (readingOf (0.99f, 0.5f), 0.0);
    EXPECT_FALSE (view.isClipLit (0));

    auto reading = readingOf (0.5f, 0.3f);
    reading.peak[1] = 1.0f;
    view.update (reading, 30.0);
    EXPECT_FALSE (view.isClipLit (0));
    EXPECT_TRUE (view.isClipLit (1));

    // Quiet again: still lit, for minutes.
    view.update (readingOf (0.01f, 0.01f), 30.0 + 5.0 * 60000.0);
    EXPECT_TRUE (view.isClipLit (1));

    MouseGestures (view).click ({ 20.0f, 5.0f });
    EXPECT_FALSE (view.isClipLit (1));
}

TEST (LevelMeterView, TheStripWithoutASkinShowsACompactOutputMeter)
{
    PluginInstance instance;
    MultiFXGUI strip (&instance.strip, true);
    strip.setSize (900, MultiFXGUI::stripHeight());
    auto* meter = strip.getOutputMeter();
    ASSERT_NE (meter, nullptr);
    EXPECT_TRUE (meter->isVisible());
    EXPECT_TRUE (strip.getLocalBounds().contains (meter->getBounds()));

    // It sits right of every control.
    for (auto* slider : strip.getSliders())
        EXPECT_LE (slider->getRight(), meter->getX());

    EXPECT_EQ (MultiFXGUI (&instance.strip, false).getOutputMeter(), nullptr);

    // A picture of it with signal, to be looked at.
    meter->update (readingOf (0.7f, 0.3f), 0.0);
    const auto file = juce::File (TORVIK_SKIN_RENDERS).getChildFile ("strip-without-skin.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (
        juce::PNGImageFormat().writeImageToStream (strip.createComponentSnapshot (strip.getLocalBounds()), out));
}

TEST (LevelMeterView, DrawsAgainOnlyWhenAReadingMovesWhatItShows)
{
    LevelMeter unused;
    LevelMeterView view (unused, "in");
    view.setSize (20, 200);

    view.update (readingOf (0.5f, 0.35f), 0.0);
    const auto first = view.getDrawn();

    struct Case
    {
        float peak, rms;
        bool moves;
    };

    // The next reading a timer tick later: the same, or a small fraction of
    // a pixel away (the bars are about 180 pixels for 66 dB), draws the same
    // picture; a louder peak, a falling RMS or a clip does not.
    for (auto c : { Case { 0.5f, 0.35f, false }, Case { 0.5003f, 0.3502f, false }, Case { 0.6f, 0.35f, true },
                    Case { 0.5f, 0.2f, true }, Case { 1.0f, 0.35f, true } })
    {
        LevelMeterView next (unused, "in");
        next.setSize (20, 200);
        next.update (readingOf (0.5f, 0.35f), 0.0);
        next.update (readingOf (c.peak, c.rms), 33.0);
        EXPECT_EQ (next.getDrawn() != first, c.moves) << c.peak << " " << c.rms;
    }
}

TEST (LevelMeterView, ASilentMeterOnScreenPaintsNothingAfterItsFirstPicture)
{
    LevelMeter meter;
    PaintCounting<LevelMeterView> view (meter, "in");
    view.setSize (20, 200);
    view.addToDesktop (0);
    view.setVisible (true);
    ASSERT_TRUE (MessagePump::waitFor ([&] { return view.paints > 0; }));
    ASSERT_TRUE (MessagePump::letTimersRun (100));
    const auto shown = view.paints;

    // A dozen of the meter's timer ticks, all silent.
    ASSERT_TRUE (MessagePump::letTimersRun (400));
    EXPECT_EQ (view.paints, shown);

    // A level moves the bars: it is drawn.
    std::vector<float> block (256, 0.5f);
    const float* channels[] = { block.data(), block.data() };
    meter.publish (channels, 2, 256);
    EXPECT_TRUE (MessagePump::waitFor ([&] { return view.paints > shown; }));
    view.removeFromDesktop();
}
