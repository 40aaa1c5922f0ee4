#include "chain/MultiFXChainElementFactory.h"
#include "look/BevelOverlayComp.h"
#include "look/IconButton.h"
#include "look/PellinLook.h"
#include "look/SVGIcon.h"
#include "model/OwnedList.h"
#include "strip/BiquadPeakEQCoeffs.h"
#include "strip/CompStrip.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
/** Every icon name the product's code asks the sheet for: the editor's
    buttons, the menus, and whatever the effect's parameters, their options
    and the element name, through every band type of the equaliser. */
juce::StringArray iconNamesInUse()
{
    juce::StringArray names { "gear",        "logo",   "power", "left",   "right", "load", "save",
                              "snapshot",    "delete", "top",   "bottom", "solo",  "x",    "checked",
                              "semiChecked", "user",   "star",  "lock",   "fx",    "dry" };

    CompStrip strip;
    names.add (strip.getIconName());
    names.add (CompStrip::Factory().getIconName());

    for (auto* p : strip.getEditorParameters())
    {
        names.add (p->getIconName());

        for (auto* option : p->getOptions())
            names.add (option->getIconName());
    }

    BiquadPeakEQCoeffs band;

    for (int type = 0; type < 7; ++type)
    {
        band.typeParameter.setValue (type);
        band.recalculate (nullptr);
        names.add (band.frequencyParameter.getIconName());
        names.add (band.gainParameter.getIconName());
        names.add (band.typeParameter.getIconName());
        names.add (band.widthParameter.getIconName());
    }

    names.removeEmptyStrings();
    names.removeDuplicates (false);
    return names;
}

juce::Image render (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    c.paintEntireComponent (g, false);
    return image;
}

float brightness (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getPerceivedBrightness(); }
} // namespace

TEST (IconSheet, HoldsEveryIconInUseInsideTheSquare)
{
    const auto names = iconNamesInUse();
    EXPECT_GT (names.size(), 40);

    for (auto& name : names)
    {
        const auto& path = SVGIcon::getInstance().getPath (name);

        if (name == "empty") // the picture of a band type without gain is blank
            continue;

        EXPECT_FALSE (path.isEmpty()) << name;
        // Every icon is laid out on the same 24-unit square, so icons keep
        // their relative sizes when fitted to a button.
        EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (0, 0, 24, 24)) << name;
    }

    EXPECT_TRUE (SVGIcon::getIconPath ("no such icon").isEmpty());
    EXPECT_TRUE (SVGIcon::getInstance().getIconNames().contains ("gear"));
}

TEST (IconButton, TogglesColourAndWorksWithoutAnIcon)
{
    PellinLook::makeDefault();
    IconButton named ("gear");
    EXPECT_EQ (named.getName(), "gear");
    IconButton tipped ("gear", "settings");
    EXPECT_EQ (tipped.getName(), "settings");
    EXPECT_EQ (tipped.getTooltip(), "settings");

    // An unknown icon: an empty shape, and a button that still clicks.
    IconButton missing ("no such icon");
    int clicks = 0;
    missing.onClick = [&] { ++clicks; };
    missing.setBounds (0, 0, 18, 18);
    missing.triggerClick();
    EXPECT_TRUE (MessagePump::runUntil ([&] { return clicks == 1; }, 1000));

    // Toggled on, the icon turns from white to the accent.
    IconButton power ("power");
    power.setBounds (0, 0, 36, 36);
    auto hasAccent = [] (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (auto c = image.getPixelAt (x, y); (int) c.getBlue() - (int) c.getRed() > 60)
                    return true;

        return false;
    };
    EXPECT_FALSE (hasAccent (render (power)));
    power.setToggle (true);
    EXPECT_TRUE (hasAccent (render (power)));
}

TEST (IconButton, InactiveIsDrawnAtThirtyPercent)
{
    PellinLook::makeDefault();
    juce::Component host;
    host.setSize (40, 20);
    IconButton on ("save"), off ("save");
    host.addAndMakeVisible (on);
    host.addAndMakeVisible (off);
    on.setBounds (0, 0, 18, 18);
    off.setBounds (20, 0, 18, 18);
    off.setActive (false);

    EXPECT_FALSE (off.isEnabled());
    EXPECT_EQ (off.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (on.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_NEAR (off.getAlpha(), 0.3f, 0.005f); // stored in 8 bits

    // Over black, every pixel of the inactive button is 30 % of the active one.
    const auto image = render (host);
    int compared = 0;

    for (int y = 0; y < 18; ++y)
    {
        for (int x = 0; x < 18; ++x)
        {
            const auto a = image.getPixelAt (x, y);
            const auto b = image.getPixelAt (x + 20, y);
            EXPECT_NEAR (b.getRed(), 0.3 * a.getRed(), 2.0) << x << "," << y;
            compared += a.getRed() > 100 ? 1 : 0;
        }
    }

    EXPECT_GT (compared, 10); // the icon itself was compared, not just the surface

    off.setActive (true);
    EXPECT_FLOAT_EQ (off.getAlpha(), 1.0f);
}

TEST (Look, BevelsAreLitFromAbove)
{
    juce::Image image (juce::Image::ARGB, 60, 40, true);
    {
        juce::Graphics g (image);
        g.fillAll (Palette::baseColour);
        drawBevel (g, 0, 0, 30, 40, 10.0f, -1.0f, Palette::baseColour);
        drawBevel (g, 30, 0, 30, 40, -10.0f, -1.0f, Palette::baseColour);
    }

    // Raised: light outline and highlight at the top, dark outline below.
    EXPECT_GT (brightness (image, 15, 0), brightness (image, 15, 39));
    EXPECT_GT (brightness (image, 15, 2), brightness (image, 15, 20));
    // Sunken: the other way round.
    EXPECT_LT (brightness (image, 45, 0), brightness (image, 45, 39));
    // The middle of either is the plain surface.
    EXPECT_NEAR (brightness (image, 15, 20), Palette::baseColour.getPerceivedBrightness(), 0.02f);
    EXPECT_NEAR (brightness (image, 45, 20), Palette::baseColour.getPerceivedBrightness(), 0.02f);
}

TEST (Look, BoxTextTurnsInTallBoxes)
{
    auto extent = [] (juce::Rectangle<float> box)
    {
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        {
            juce::Graphics g (image);
            drawBoxText (g, "threshold", box);
        }

        juce::Rectangle<int> inked;

        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                    inked = inked.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : inked.getUnion ({ x, y, 1, 1 });

        return inked;
    };

    const auto wide = extent ({ 0, 40, 100, 18 });
    const auto tall = extent ({ 40, 0, 18, 100 });
    EXPECT_GT (wide.getWidth(), wide.getHeight());
    EXPECT_GT (tall.getHeight(), tall.getWidth());
    // Inside the box, 2 pixels in.
    EXPECT_TRUE (juce::Rectangle<int> (42, 2, 14, 96).contains (tall));
}

TEST (Look, IsTheDefaultWithThePalettesWidgets)
{
    auto& look = PellinLook::makeDefault();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &look);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), Palette::accentColour);
    EXPECT_EQ (look.findColour (juce::TextEditor::highlightColourId), Palette::accentColour);
    EXPECT_EQ (look.findColour (juce::ListBox::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (look.findColour (ListRowColours::selectedRowColourId), Palette::accentTranslucent);
    EXPECT_EQ (look.findColour (ListRowColours::rowLineColourId), Palette::baseDark);
    EXPECT_EQ (look.getPopupMenuFont().getHeight(), 12.0f);

    struct Expected
    {
        int type;
        const char *text, *name;
    };

    for (auto e : { Expected { juce::DocumentWindow::closeButton, "x", "close" },
                    Expected { juce::DocumentWindow::minimiseButton, "-", "minimize" },
                    Expected { juce::DocumentWindow::maximiseButton, "O", "maximize" } })
    {
        std::unique_ptr<juce::Button> button (look.createDocumentWindowButton (e.type));
        EXPECT_EQ (button->getButtonText(), e.text);
        EXPECT_EQ (button->getName(), e.name);
    }

    // A bevel overlay lets clicks through to what lies under it.
    BevelOverlayComp overlay;
    bool self = true, children = false;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
}

TEST (Look, LabelsAreWhiteUnlessTheyAskForTheirOwnColour)
{
    // The framework's own windows (the standalone program's notice) put dark
    // text on a light ground and say so through the label's colour.
    auto& look = PellinLook::makeDefault();
    const auto darkestInk = [&look] (juce::Label& label)
    {
        label.setBounds (0, 0, 120, 20);
        juce::Image image (juce::Image::ARGB, 120, 20, true);
        {
            juce::Graphics g (image);
            look.drawLabel (g, label);
        }

        float darkest = 1.0f;

        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 120; ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() > 200)
                    darkest = juce::jmin (darkest, pixel.getPerceivedBrightness());

        return darkest;
    };

    juce::Label plain ("plain", "threshold");
    juce::Label notice ("notice", "threshold");
    notice.setColour (juce::Label::textColourId, juce::Colours::black);
    EXPECT_GT (darkestInk (plain), 0.8f);
    EXPECT_LT (darkestInk (notice), 0.2f);
}
