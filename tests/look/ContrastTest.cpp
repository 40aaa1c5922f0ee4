// Legibility of the editor's text: every pair of text and ground colour the
// look draws text with, and the pixels of buttons the look actually paints.
#include "look/Contrast.h"
#include "editor/PresetListGUI.h"
#include "look/Palette.h"
#include "look/PellinLook.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
/** The contrast between the ground (the commonest colour in the middle row
    band) and the pixel that stands out most from it: the body of a glyph. */
double paintedContrast (juce::Component& c)
{
    // The snapshot is taken at scale 1.0 with children included. Colours are then counted over the
    // middle half of the rows, with 4 pixels left out at each side.
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    std::map<juce::uint32, int> counts;
    // For an 18-pixel-high button, top is 4 and bottom is 13, so rows 4 to 12 are sampled.
    const auto top = image.getHeight() / 4, bottom = image.getHeight() * 3 / 4;

    for (int y = top; y < bottom; ++y)
        for (int x = 4; x < image.getWidth() - 4; ++x)
            ++counts[image.getPixelAt (x, y).getARGB()];

    // The ground is the ARGB value counted most often. On a tie the first one in map order wins,
    // which is the lowest ARGB value, because only a strictly larger count replaces it.
    juce::uint32 groundArgb = 0;
    int most = 0;

    for (auto [argb, n] : counts)
        if (n > most)
            std::tie (groundArgb, most) = std::pair (argb, n);

    const auto ground = juce::Colour (groundArgb);
    // Starting at 1.0 means an image of one colour reports 1.0, the ratio of a colour with itself.
    double best = 1.0;

    // Every counted colour is measured against the ground, so the result is the largest ratio of
    // any pixel.
    for (auto [argb, n] : counts)
        best = juce::jmax (best, Contrast::ratio (juce::Colour (argb), ground));

    return best;
}
} // namespace

TEST (Contrast, KnownRatios)
{
    // Black on white is the largest ratio the formula gives; any colour on itself gives the
    // smallest.
    EXPECT_NEAR (Contrast::ratio (juce::Colours::black, juce::Colours::white), 21.0, 1.0e-9);
    EXPECT_NEAR (Contrast::ratio (juce::Colours::white, juce::Colours::white), 1.0, 1.0e-9);
    // Mid grey #777 on white is the classic borderline case: 4.48:1.
    EXPECT_NEAR (Contrast::ratio (juce::Colour (0xff777777), juce::Colours::white), 4.48, 0.01);
    // Translucent text counts as laid over its ground.
    EXPECT_NEAR (Contrast::ratio (juce::Colours::white.withAlpha (0.0f), juce::Colours::black), 1.0, 1.0e-9);
}

TEST (Contrast, EveryPaletteTextPairIsLegible)
{
    using namespace Palette;
    // The ground of buttons that are off: the base colour with the translucent dark laid over it.
    const auto dimmedBase = baseColour.overlaidWith (baseDarkTranslucent);
    // Text and ground of a modified chooser both get the same treatment: the colour at
    // modifiedAlpha laid over baseDark.
    const auto modified = [] (juce::Colour c)
    { return baseDark.overlaidWith (c.withAlpha (PresetListGUI::modifiedAlpha)); };

    struct Pair
    {
        const char* where;
        juce::Colour text, ground;
        double minimum;
    };
    const Pair pairs[] = {
        { "labels, buttons, controls, menus, tooltips, settings rows", white, baseColour, Contrast::forText },
        { "toolbar and status bar", white, baseDark, Contrast::forText },
        { "a switch that is on, a control's value bar", white, accentColour, Contrast::forText },
        { "a switch that is off", accentText, baseColour, Contrast::forText },
        { "a pressed button", hoverGrey, baseColour, Contrast::forText },
        { "section headers of the settings", whiteDim, baseColour, Contrast::forText },
        { "under the mouse", white, baseColour.overlaidWith (accentTranslucent), Contrast::forText },
        { "the preset chooser while modified", modified (white), modified (baseColour), Contrast::forText },
        { "undo, redo and other buttons that are off", disabledText, dimmedBase, Contrast::forDisabledText },
    };

    // Streaming pair.where makes a failure name the place in the editor where that pair is used.
    for (const auto& pair : pairs)
        EXPECT_GE (Contrast::ratio (pair.text, pair.ground), pair.minimum) << pair.where;
}

TEST (Contrast, ButtonsAsPaintedReadAtTheirFigures)
{
    // makeDefault hands back the look that every case button is drawn with.
    auto& look = PellinLook::makeDefault();

    struct Case
    {
        const char* what;
        bool toggle, on, enabled;
        double minimum;
    };
    const Case cases[] = {
        { "button", false, false, true, Contrast::forText },
        { "button that is off (undo with nothing to undo)", false, false, false, Contrast::forDisabledText },
        { "switch off", true, false, true, Contrast::forText },
        { "switch on", true, true, true, Contrast::forText },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<juce::Button> button;

        // The wide capitals give enough glyph body in the sampled band for the strongest pixel to
        // be ink.
        if (c.toggle)
            button = std::make_unique<juce::ToggleButton> ("MMMMMMMM");
        else
            button = std::make_unique<juce::TextButton> ("MMMMMMMM");

        button->setLookAndFeel (&look);
        button->setToggleState (c.on, juce::dontSendNotification);
        button->setEnabled (c.enabled);
        // At 120 by 18, paintedContrast samples rows 4 to 12 and columns 4 to 115.
        button->setSize (120, 18);
        EXPECT_GE (paintedContrast (*button), c.minimum) << c.what;
        // The look is detached before the unique_ptr destroys the button at the end of the
        // iteration.
        button->setLookAndFeel (nullptr);
    }
}
