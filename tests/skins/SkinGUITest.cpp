#include "skins/SkinGUI.h"
#include "support/MessagePump.h"
#include "support/MouseGestures.h"
#include "support/PaintCounting.h"
#include "support/TestFolders.h"
#include "support/TestSkins.h"

#include <gtest/gtest.h>

namespace
{
juce::String designSkin (const juce::String& bounds, const juce::String& comps = {})
{
    return "<skin bounds='" + bounds + "'><comps>" + comps + "</comps></skin>";
}

/** A view whose loading progress the test sets. */
struct ProgressView : SkinGUI
{
    using SkinGUI::SkinGUI;
    double getProgress() const override { return progress; }
    double progress = 0.0;
};

struct SkinView : ::testing::Test
{
    void SetUp() override { skin.setUsableAreaSource (TestSkins::testDisplayArea); }

    /** Delivers the scale value's change, which its listeners hear asynchronously. */
    void deliverScale() { skin.getScaleValue().getValueSource().sendChangeMessage (true); }

    Skin skin;
};
} // namespace

TEST_F (SkinView, SizeIsTheDesignTimesTheScale)
{
    skin.loadFromXml (*juce::parseXML (designSkin ("0 0 800 400")));
    SkinGUI view (skin, 1.0);

    struct Case
    {
        double scale;
        int width, height;
    };

    // setScale clamps to 0.2..5; the settings slider writes the value
    // directly and may go beyond.
    for (const auto& c : { Case { 1.5, 1200, 600 }, Case { 1.25, 1000, 500 }, Case { 7.0, 4000, 2000 },
                           Case { 0.1, 160, 80 }, Case { 0.333, 266, 133 } })
    {
        skin.setScale (c.scale, true);
        deliverScale();
        EXPECT_EQ (view.getWidth(), c.width) << c.scale;
        EXPECT_EQ (view.getHeight(), c.height) << c.scale;
    }

    skin.getScaleValue() = 0.1;
    deliverScale();
    EXPECT_EQ (view.getBounds().getWidth(), 80);
    EXPECT_EQ (view.getBounds().getHeight(), 40);

    // A design rectangle without area: the view is 20 pixels high.
    skin.loadFromXml (*juce::parseXML (designSkin ("0 0 0 0")));
    SkinGUI empty (skin);
    EXPECT_EQ (empty.getHeight(), 20);
}

TEST_F (SkinView, EdgeDraggingScalesWithTheAspectFixed)
{
    skin.loadFromXml (*juce::parseXML (designSkin ("0 0 800 400")));
    juce::Component host;
    host.setSize (9000, 9000);
    SkinGUI view (skin, 1.0);
    host.addAndMakeVisible (view);
    ASSERT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, 800, 400));

    auto dragCorner = [&view] (juce::Point<float> to)
    {
        MouseGestures gestures (view.getBorder());
        const juce::Point<float> corner ((float) view.getWidth() - 1.0f, (float) view.getHeight() - 1.0f);
        gestures.press (corner);
        gestures.dragTo (to);
        gestures.release (to);
    };

    // To 1000 x 900: the framework's aspect check widens it to 2:1, and
    // the scale follows the constrained size exactly.
    dragCorner ({ 999.0f, 899.0f });
    EXPECT_EQ (view.getWidth(), 2 * view.getHeight());
    EXPECT_DOUBLE_EQ (skin.getScale(), view.getWidth() / 800.0);
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, 1800, 900));

    // Far out, the scale stops at 5; far in, the size limit is a tenth of
    // the design, but the scale stops at 0.2.
    dragCorner ({ 8999.0f, 8999.0f });
    EXPECT_DOUBLE_EQ (skin.getScale(), 5.0);
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, 4000, 2000));

    dragCorner ({ 10.0f, 5.0f });
    EXPECT_DOUBLE_EQ (skin.getScale(), 0.2);
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, 160, 80));
    EXPECT_EQ (view.getBorder().getBounds(), view.getLocalBounds());
}

TEST_F (SkinView, ANeverLoadedSkinIsFittedToTheScreen)
{
    ASSERT_LT (skin.getScale(), 0.0);
    skin.getBounds().setBounds (0, 0, 800, 400);

    // Half of 2000 x 1200: min (1000 / 800, 600 / 400).
    SkinGUI view (skin);
    EXPECT_DOUBLE_EQ (skin.getScale(), 1.25);
    EXPECT_EQ (view.getWidth(), 1000);
    EXPECT_EQ (view.getHeight(), 500);

    // -1 keeps a scale the skin already has; anything else replaces it.
    skin.setScale (2.0, true);
    SkinGUI kept (skin);
    EXPECT_DOUBLE_EQ (skin.getScale(), 2.0);
    SkinGUI given (skin, 0.5);
    EXPECT_DOUBLE_EQ (skin.getScale(), 0.5);
}

TEST_F (SkinView, LoadingOverlayGrowsAndGoes)
{
    auto folder = TestFolders::makeTemporaryFolder ("overlay");
    TestSkins::writeJpeg (folder.getChildFile ("background.jpg"), 200, 100, juce::Colours::white);
    skin.loadFromFile (TestSkins::writeDescription (folder, designSkin ("0 0 200 100")));

    ProgressView view (skin, 1.0);
    ASSERT_TRUE (TestSkins::waitForPictures (skin));

    for (auto progress : { 0.25, 0.5, 0.75 })
    {
        view.progress = progress;
        const auto picture = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
        const auto barEnd = (int) (progress * 100.0);

        // Half-white bar over black down to trunc(progress x height), black below.
        EXPECT_NEAR (picture.getPixelAt (2, barEnd - 1).getRed(), 128, 2) << progress;
        EXPECT_EQ (picture.getPixelAt (2, barEnd + 1).getRed(), 0) << progress;
        EXPECT_EQ (picture.getPixelAt (2, 99).getRed(), 0) << progress;
    }

    EXPECT_EQ (SkinGUI::loadingText (0.25), "loading 25%");
    EXPECT_EQ (SkinGUI::loadingText (0.5), "loading 50%");
    EXPECT_EQ (SkinGUI::loadingText (0.75), "loading 75%");

    // With every picture in, the overlay is gone and the background shows.
    SkinGUI loaded (skin, 1.0);
    const auto picture = loaded.createComponentSnapshot (loaded.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (picture.getPixelAt (2, 2).getRed(), 255);
    EXPECT_EQ (picture.getPixelAt (100, 90).getRed(), 255);
}

TEST_F (SkinView, FirstCompLiesOnTopAndReloadsRebuildTheComps)
{
    skin.loadFromXml (
        *juce::parseXML (designSkin ("10 10 200 100", "<k id='first' graphicarea='20 20 50 50' type='1'/>"
                                                      "<k id='second' graphicarea='40 40 50 50' type='1'/>"
                                                      "<k id='third' graphicarea='150 20 20 20'/>")));
    SkinGUI view (skin, 2.0);
    view.setVisible (true);
    ASSERT_EQ (view.getNumCompGUIs(), 3);

    // Comp areas are measured from the design origin and scaled.
    EXPECT_EQ (view.findControll ("first")->getBounds(), juce::Rectangle<int> (20, 20, 100, 100));

    // Where the first two overlap, the first comp's control takes the mouse.
    auto* hit = view.getComponentAt (110, 110);
    ASSERT_NE (hit, nullptr);
    EXPECT_EQ (hit->getParentComponent(), view.findControll ("first"));

    // Every control lies directly above its own picture.
    for (int i = 0; i < view.getNumCompGUIs(); ++i)
        EXPECT_EQ (view.getIndexOfChildComponent (view.getCompControll (i)),
                   view.getIndexOfChildComponent (view.getCompGUI (i)) + 1);

    skin.loadFromXml (*juce::parseXML (designSkin ("0 0 100 50", "<k id='only' graphicarea='0 0 10 10'/>")));
    skin.getComps().dispatchPendingMessages();
    skin.dispatchPendingMessages();
    deliverScale();
    EXPECT_EQ (view.getNumCompGUIs(), 1);
    EXPECT_NE (view.findControll ("only"), nullptr);
    EXPECT_EQ (view.getWidth(), (int) (100 * skin.getScale()));
}

TEST_F (SkinView, ACompPaintsAgainOnlyWhenItShowsAnotherFrameAndOnlyItself)
{
    /** Counts the paints of each comp's picture. */
    struct CountingView : SkinGUI
    {
        using Painted = PaintCounting<SkinCompGUI>;

        using SkinGUI::SkinGUI;
        std::unique_ptr<SkinCompGUI> createCompGUI (SkinComp& comp) override
        {
            return std::make_unique<Painted> (comp, *this);
        }
        int paintsOf (int index) const
        {
            auto* painted = dynamic_cast<Painted*> (getCompGUI (index));
            return painted != nullptr ? painted->paints : -1;
        }
    };

    auto folder = TestFolders::makeTemporaryFolder ("repaints");
    TestSkins::writeJpeg (folder.getChildFile ("background.jpg"), 200, 100, juce::Colours::white);
    TestSkins::writeJpeg (folder.getChildFile ("knob.jpg"), 20, 220);
    TestSkins::writeJpeg (folder.getChildFile ("lamp.jpg"), 20, 20);
    // The view first, so its own kind of comp GUIs is made when the comps come.
    CountingView view (skin, 1.0);
    // A knob of 11 frames, and a display far from it. GUIs are made last first.
    skin.loadFromFile (TestSkins::writeDescription (
        folder, designSkin ("0 0 200 100", "<k id='knob' graphicarea='10 10 20 20' type='1' end='10'/>"
                                           "<k id='lamp' graphicarea='150 60 20 20'/>")));
    skin.getComps().dispatchPendingMessages();
    ASSERT_EQ (view.getNumCompGUIs(), 2);
    view.addToDesktop (0);
    view.setVisible (true);
    ASSERT_TRUE (TestSkins::waitForPictures (skin));
    auto& knob = *skin.getComps().getTypedItem (0);
    const int knobGUI = 1, lampGUI = 0;
    ASSERT_EQ (view.getCompGUI (knobGUI)->getComp(), &knob);

    // Until the window has shown what it has to (its first exposure, the
    // pictures' arrival): two rounds of timers without a paint.
    auto settle = [&]
    {
        skin.getLoader().dispatchPendingMessages();

        for (int round = 0; round < 50; ++round)
        {
            const auto before = view.paintsOf (0) + view.paintsOf (1);
            EXPECT_TRUE (MessagePump::letTimersRun (100));

            if (view.paintsOf (0) + view.paintsOf (1) == before)
                break;
        }
    };
    settle();
    ASSERT_GT (view.paintsOf (knobGUI), 0);

    // The display may expose the window again at any time, and under load a
    // picture may arrive late (a busy virtual server does both): such paints
    // reach the lamp, which never changes, as often as the knob or more. So
    // the knob's own paints are those beyond the lamp's.
    auto knobPaints = view.paintsOf (knobGUI), lampPaints = view.paintsOf (lampGUI);
    const auto ownPaintsOfKnob = [&]
    { return (view.paintsOf (knobGUI) - knobPaints) - (view.paintsOf (lampGUI) - lampPaints); };

    // Within frame 0 (value x 10 below 1): nothing to draw.
    knob.setValue (0.05);
    settle();
    EXPECT_LE (ownPaintsOfKnob(), 0);

    // Frame 5: the knob draws, the lamp elsewhere does not.
    knobPaints = view.paintsOf (knobGUI);
    lampPaints = view.paintsOf (lampGUI);
    knob.setValue (0.5);
    EXPECT_TRUE (MessagePump::waitFor ([&] { return ownPaintsOfKnob() > 0; }));
    settle();
    EXPECT_GE (ownPaintsOfKnob(), 1);
    view.removeFromDesktop();
}
