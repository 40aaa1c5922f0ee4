#include "editor/ZELKSkinCompParameterSlider.h"
#include "params/ParameterList.h"
#include "params/SimpleParameter.h"
#include "skins/SkinGUI.h"
#include "skins/SkinKnob.h"
#include "skins/ZELKSkin.h"
#include "skins/ZELKSkinComp.h"
#include "support/EditorHost.h"
#include "support/MouseGestures.h"
#include "support/TestFolders.h"
#include "support/TestSkins.h"

#include <gtest/gtest.h>

namespace
{
/** A picture strip of `rows` frames of size x size pixels, row k a flat grey
    of level 20 k, so a pixel tells which row was drawn. */
void writeGreyStrip (const juce::File& file, int size, int rows)
{
    juce::Image picture (juce::Image::RGB, size, size * rows, true);
    juce::Graphics g (picture);

    for (int k = 0; k < rows; ++k)
    {
        g.setColour (juce::Colour::greyLevel ((float) (20 * k) / 255.0f));
        g.fillRect (0, k * size, size, size);
    }

    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (1.0f);
    jpeg.writeImageToStream (picture, out);
}

int greyAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getRed(); }

/** A skin folder whose comps show grey strips, viewed at scale 1 inside a
    stand-in editor (lock, history, readout switch). */
struct SkinControls : ::testing::Test
{
    /** Loads the comps into a plain skin, or with `bound` into the
        product's skin with "level" and "meter" bound. */
    void load (const juce::String& comps, bool bound = false)
    {
        folder = TestFolders::makeTemporaryFolder ("controls");

        for (auto name : { "strip", "level", "meter" })
            writeGreyStrip (folder.getChildFile (juce::String (name) + ".jpg"), 16, 11);

        writeGreyStrip (folder.getChildFile ("switch.jpg"), 16, 2);
        TestSkins::writeJpeg (folder.getChildFile ("background.jpg"), 100, 100, juce::Colours::white);

        skin = bound ? &productSkin : &plainSkin;
        skin->setUsableAreaSource (TestSkins::testDisplayArea);
        skin->loadFromFile (
            TestSkins::writeDescription (folder, "<skin bounds='0 0 100 100'><comps>" + comps + "</comps></skin>"));
        parameters.addParameter (&level, "level");
        parameters.addParameter (&meter, "meter");
        productSkin.bindParameters (parameters);

        view = std::make_unique<SkinGUI> (*skin, 1.0);
        ASSERT_TRUE (TestSkins::waitForPictures (*skin));
        host.add (*view, view->getBounds());
    }

    void TearDown() override
    {
        view.reset();
        parameters.clear();
    }

    juce::Image render() { return view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f); }

    SkinComp& comp (int index) { return *skin->getComps().getTypedItem (index); }

    SimpleParameter level { "level", 0.0, 10.0, 2.0 };
    SimpleParameter meter { "meter", 0.0, 12.0, 0.0 };
    ParameterList parameters;
    Skin plainSkin;
    ZELKSkin productSkin;
    Skin* skin = &plainSkin;
    EditorHost host;
    juce::File folder;
    std::unique_ptr<SkinGUI> view;
};
} // namespace

TEST (SkinCompGUI, ChoosesFramesByValueAndType)
{
    struct Case
    {
        int type, start, end;
        double value;
        bool interpolation;
        int row, nextRow;
        double opacity;
    };

    const Case cases[] = {
        { 1, 0, 10, 0.55, true, 5, 6, 0.5 },  // cross-fade half way to the next frame
        { 1, 0, 10, 0.55, false, 5, 0, 0.0 }, // without interpolation: the frame below
        { 1, 0, 10, 1.0, true, 10, 0, 0.0 },  // the last frame has nothing above it
        { 1, 3, 13, 0.3, false, 3, 0, 0.0 },  // rows count from the top, not from start
        { 2, 0, 3, 0.0, true, 0, 0, 0.0 },    // a switch: row 0 only at 0 ...
        { 2, 0, 3, 0.01, true, 1, 0, 0.0 },   // ... and row 1 for anything above
        { 2, 0, 3, 1.0, false, 1, 0, 0.0 },
        { 0, 0, 64, 0.5, false, 32, 0, 0.0 }, // a display comp follows its value too
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " " + juce::String (c.value));
        const auto frames = SkinCompGUI::chooseFrames (c.type, c.start, c.end, c.value, c.interpolation);
        EXPECT_EQ (frames.row, c.row);
        EXPECT_NEAR (frames.nextOpacity, c.opacity, 1e-9);

        if (c.opacity > 0.0)
        {
            EXPECT_EQ (frames.nextRow, c.nextRow);
        }
    }
}

TEST (SkinCompGUI, MaskGeometry)
{
    // Gradient 0.2 on 100 x 50: the opaque core is 80 x 40 at (10, 5), fading out towards the edges.
    const auto soft = SkinCompGUI::buildMask (100, 50, 0, 0.2);
    const auto alpha = [] (const juce::Image& m, int x, int y) { return (int) m.getPixelAt (x, y).getAlpha(); };

    for (auto [x, y] : { std::pair { 10, 5 }, { 89, 44 }, { 50, 25 }, { 10, 44 }, { 89, 5 } })
        EXPECT_EQ (alpha (soft, x, y), 255) << x << "," << y;

    EXPECT_LT (alpha (soft, 5, 25), 200);
    EXPECT_GT (alpha (soft, 5, 25), 50);
    EXPECT_LT (alpha (soft, 0, 25), 40);
    EXPECT_LT (alpha (soft, 50, 0), 40);
    EXPECT_LT (alpha (soft, 99, 49), 40);
    EXPECT_LT (alpha (soft, 50, 2), alpha (soft, 50, 4));

    // Clip 2 is a rectangle too; with no gradient it covers everything.
    const auto hard = SkinCompGUI::buildMask (40, 20, 2, 0.0);
    EXPECT_EQ (alpha (hard, 0, 0), 255);
    EXPECT_EQ (alpha (hard, 39, 19), 255);

    // Clip 1 without gradient: a hard ellipse, full inside, empty in the corners.
    const auto ellipse = SkinCompGUI::buildMask (100, 50, 1, 0.0);
    EXPECT_EQ (alpha (ellipse, 50, 25), 255);
    EXPECT_EQ (alpha (ellipse, 5, 25), 255);
    EXPECT_EQ (alpha (ellipse, 50, 2), 255);
    EXPECT_EQ (alpha (ellipse, 0, 0), 0);
    EXPECT_EQ (alpha (ellipse, 99, 49), 0);
    EXPECT_EQ (alpha (ellipse, 90, 5), 0);

    // With a gradient the ellipse fades out from 1 - d of its radius.
    const auto softEllipse = SkinCompGUI::buildMask (100, 100, 1, 0.5);
    EXPECT_EQ (alpha (softEllipse, 50, 50), 255);
    EXPECT_GT (alpha (softEllipse, 50, 30), 240);
    EXPECT_LT (alpha (softEllipse, 50, 8), 100);

    // Any other clip draws nothing.
    const auto none = SkinCompGUI::buildMask (30, 30, 5, 0.0);
    for (auto [x, y] : { std::pair { 0, 0 }, { 15, 15 }, { 29, 29 } })
        EXPECT_EQ (alpha (none, x, y), 0);
}

TEST_F (SkinControls, DrawsTheChosenFrameCrossFadedAndMasked)
{
    load ("<k id='strip' graphicarea='0 0 16 16' end='10' type='1' interpolation='1'/>"
          "<k id='switch' graphicarea='20 0 16 16' end='3' type='2'/>"
          "<k id='strip' graphicarea='40 0 16 16' end='10' clip='5'/>");

    comp (0).setValue (0.55); // rows 5 (100) and 6 (120) half and half
    comp (1).setValue (1.0 / 3.0);
    skin->notifyComps (true);

    auto picture = render();
    EXPECT_NEAR (greyAt (picture, 8, 8), 110, 4);
    // The stepped switch shows its "on" row (20) for any value above 0.
    EXPECT_NEAR (greyAt (picture, 28, 8), 20, 4);
    // Clip 5 draws nothing: the white background shows through.
    EXPECT_NEAR (greyAt (picture, 48, 8), 255, 2);

    // A change of the comp's value repaints its frame.
    comp (0).setValue (1.0);
    comp (0).dispatchPendingMessages();
    picture = render();
    EXPECT_NEAR (greyAt (picture, 8, 8), 200, 4);
}

TEST_F (SkinControls, PlainKnobsDragStepWrapAndReset)
{
    load ("<k id='strip' graphicarea='0 0 16 16' end='10' type='1' sensitivity='200'/>"
          "<k id='switch' graphicarea='20 0 16 16' end='3' type='2'/>"
          "<k id='switch' graphicarea='40 0 16 16' end='1' type='2'/>");

    auto* knob = dynamic_cast<SkinKnob*> (view->getCompControll (2)->getControl());
    ASSERT_NE (knob, nullptr);
    EXPECT_TRUE (knob->isVisible());
    EXPECT_EQ (knob->getMouseDragSensitivity(), 200);

    // A full range per 200 pixels of upward drag.
    MouseGestures (*knob).dragBy ({ 8, 8 }, -50);
    EXPECT_NEAR (comp (0).getValue(), 0.25, 1e-9);

    // Control-release goes back to a plain comp's default, 0.
    MouseGestures (*knob).click ({ 8, 8 }, MouseGestures::left (juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (comp (0).getValue(), 0.0);

    // A switch with end 3 steps 0, 1/3, 2/3, 1 and wraps to 0; one with end 1 toggles.
    auto* fourWay = dynamic_cast<SkinKnob*> (view->getCompControll (1)->getControl());
    auto* toggle = dynamic_cast<SkinKnob*> (view->getCompControll (0)->getControl());
    ASSERT_NE (fourWay, nullptr);
    ASSERT_NE (toggle, nullptr);

    for (auto expected : { 1.0 / 3.0, 2.0 / 3.0, 1.0, 0.0, 1.0 / 3.0 })
    {
        MouseGestures (*fourWay).click ({ 8, 8 });
        EXPECT_NEAR (comp (1).getValue(), expected, 1e-9);
    }

    for (auto expected : { 1.0, 0.0, 1.0 })
    {
        MouseGestures (*toggle).click ({ 8, 8 });
        EXPECT_EQ (comp (2).getValue(), expected);
    }
}

TEST (SkinKnob, StepsAndWheelTable)
{
    struct Case
    {
        double value;
        int steps;
        double next;
    };

    for (const auto& c : { Case { 0.0, 3, 1.0 / 3.0 }, Case { 1.0 / 3.0, 3, 2.0 / 3.0 }, Case { 2.0 / 3.0, 3, 1.0 },
                           Case { 1.0, 3, 0.0 }, Case { 0.0, 1, 1.0 }, Case { 1.0, 1, 0.0 }, Case { 0.5, 0, 0.0 } })
        EXPECT_NEAR (SkinKnob::nextStep (c.value, c.steps), c.next, 1e-12) << c.value << " " << c.steps;
}

TEST_F (SkinControls, PlainComponentsAreHiddenForDisplayComps)
{
    load ("<k id='strip' graphicarea='0 0 16 16' end='10' type='0'/>");
    auto* knob = view->getCompControll (0)->getControl();
    ASSERT_NE (knob, nullptr);
    EXPECT_FALSE (knob->isVisible());
}

TEST_F (SkinControls, BoundCompsDriveTheirParameterThroughAnInvisibleParameterControl)
{
    load ("<k id='level' graphicarea='0 0 16 16' end='10' type='1'/>"
          "<k id='meter' graphicarea='20 0 16 16' end='10' type='0'/>",
          true);

    auto* control = dynamic_cast<ZELKSkinCompParameterSlider*> (view->findControll ("level")->getControl());
    ASSERT_NE (control, nullptr);
    EXPECT_TRUE (control->isVisible());
    EXPECT_EQ (control->getAlpha(), 0.0f);
    EXPECT_EQ (control->getParameter(), &level);

    // A drag is one undo step; the picture follows the parameter.
    MouseGestures (*control).dragBy ({ 8, 8 }, -100);
    EXPECT_NEAR (level.getValue(), 4.0, 1e-9);
    EXPECT_NEAR (comp (0).getValue(), 0.4, 1e-9);
    host.history.undo();
    EXPECT_NEAR (level.getValue(), 2.0, 1e-9);

    // Host automation moves the frame.
    level.setValue (5.0);
    comp (0).dispatchPendingMessages();
    EXPECT_NEAR (greyAt (render(), 8, 8), 100, 4);

    // Command-click resets to the parameter's default.
    MouseGestures (*control).click ({ 8, 8 }, MouseGestures::left (juce::ModifierKeys::commandModifier));
    EXPECT_NEAR (level.getValue(), 2.0, 1e-9);

    // The display comp draws its parameter's frame but takes no mouse.
    auto* display = view->findControll ("meter")->getControl();
    ASSERT_NE (display, nullptr);
    EXPECT_FALSE (display->isVisible());
    EXPECT_EQ (view->getComponentAt (28, 8), view.get());
    meter.setValue (12.0);
    comp (1).dispatchPendingMessages();
    EXPECT_NEAR (greyAt (render(), 28, 8), 200, 4);
    EXPECT_EQ (view->getComponentAt (8, 8), control);

    // Readouts follow the skin's switch.
    EXPECT_FALSE (control->shouldShowReadouts());
    skin->getShowParameterReadouts() = true;
    EXPECT_TRUE (control->shouldShowReadouts());
    EXPECT_TRUE (view->showsValueReadouts());
}

TEST_F (SkinControls, MissingPictureDrawsNothingButTheControlWorks)
{
    load ("<k id='nothing' graphicarea='0 0 16 16' end='10' type='1' gradient='0.1'/>");
    EXPECT_NEAR (greyAt (render(), 8, 8), 255, 2);

    auto* knob = dynamic_cast<SkinKnob*> (view->getCompControll (0)->getControl());
    ASSERT_NE (knob, nullptr);
    MouseGestures (*knob).dragBy ({ 8, 8 }, -50);
    EXPECT_NEAR (comp (0).getValue(), 0.5, 1e-9);
}

TEST_F (SkinControls, ControlAreaPlacesTheControlInsideTheGraphicArea)
{
    load ("<k id='strip' graphicarea='10 10 40 20' controllarea='20 15 10 10' usecontrollarea='1' end='10' "
          "type='1'/>"
          "<k id='switch' graphicarea='10 40 40 20' controllarea='0 0 5 5' end='1' type='2'/>");

    skin->setScale (1.5, true);
    auto* withArea = view->getCompControll (1);
    EXPECT_EQ (withArea->getBounds(), juce::Rectangle<int> (15, 15, 60, 30));
    EXPECT_EQ (withArea->getControl()->getBounds(), juce::Rectangle<int> (15, 7, 15, 16));

    // Without the control area the control covers the picture, and the
    // control area follows the graphic area (once its change is delivered).
    comp (1).getGraphicArea().dispatchPendingMessages();
    auto* covering = view->getCompControll (0);
    EXPECT_EQ (covering->getControl()->getBounds(), juce::Rectangle<int> (0, 0, 60, 30));
    EXPECT_EQ (comp (1).getControlArea().getBounds(), comp (1).getGraphicArea().getBounds());
}

TEST (BoundDrivenComponent, FloorsTheTopLeftAndCeilsTheBottomRight)
{
    struct Case
    {
        juce::Rectangle<int> area;
        juce::Point<int> offset;
        double scale;
        juce::Rectangle<int> expected;
    };

    const Case cases[] = {
        { { 10, 20, 30, 40 }, {}, 1.0, { 10, 20, 30, 40 } },
        { { 10, 20, 30, 40 }, { -10, -20 }, 2.0, { 0, 0, 60, 80 } },
        { { 3, 3, 3, 3 }, {}, 1.5, { 4, 4, 5, 5 } }, // 4.5 .. 9 -> 4 .. 9
        { { 1, 1, 1, 1 }, {}, 0.3, { 0, 0, 1, 1 } }, // 0.3 .. 0.6 -> 0 .. 1
    };

    for (const auto& c : cases)
        EXPECT_EQ (BoundDrivenComponent::scaleRectangle (c.area, c.offset, c.scale), c.expected)
            << c.area.toString() << " x " << c.scale;

    BoundsDriver driver (0, 0, 10, 10);
    BoundDrivenComponent follower (&driver);
    driver.setBounds (5, 6, 7, 8);
    driver.dispatchPendingMessages();
    EXPECT_EQ (follower.getBounds(), juce::Rectangle<int> (5, 6, 7, 8));
}
