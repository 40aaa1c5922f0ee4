// Renders a picture of every piece of the editor's look, to be looked at:
// a toolbar, a control of every parameter kind, every icon of the sheet as a
// button, an open value popup, the settings panel of the real product, the
// framework widgets the look draws, and a status line with a parameter's
// help. Written to gallery.png in the build folder.
#include "editor/ParameterAnalyzer.h"
#include "editor/ParameterPopup.h"
#include "editor/SettingsPanel.h"
#include "frame/MultiFxFrame.h"
#include "look/CompPopup.h"
#include "look/EditorLayout.h"
#include "look/IconButton.h"
#include "look/PellinLook.h"
#include "look/SVGIcon.h"
#include "model/MenuIcon.h"
#include "params/DBParameter.h"
#include "params/OnOffParameter.h"
#include "params/PercentageParameter.h"
#include "params/RatioParameter.h"
#include "product/MultiFxProduct.h"
#include "support/EditorHost.h"
#include "support/TestSkins.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h> // declares createPluginFilter

namespace
{
// One row height drives the toolbar strip, the captions, the control heights and the status strip
// at the bottom.
constexpr int galleryRow = EditorLayout::rowHeight;

/** A caption over a part of the gallery. */
struct Caption : juce::Component
{
    explicit Caption (juce::String t) : text (std::move (t)) {}

    void paint (juce::Graphics& g) override
    {
        // The text is drawn dimmed and left-centred, and a 1 px rule runs along the bottom edge.
        drawBoxText (g, text, getLocalBounds().toFloat(), juce::Justification::centredLeft, Palette::whiteDim);
        g.setColour (Palette::baseDark);
        g.fillRect (0, getHeight() - 1, getWidth(), 1);
    }

    juce::String text;
};

/** The floating popup as the screen shows it: the content on a 70 % black box. */
struct PopupPicture : juce::Component
{
    // Takes ownership of the content, sizes itself to it, and fades the whole picture to
    // CompPopup::shownAlpha, so the black fill in paint shows through as the box.
    explicit PopupPicture (std::unique_ptr<juce::Component> c) : content (std::move (c))
    {
        addAndMakeVisible (*content);
        setSize (content->getWidth(), content->getHeight());
        setAlpha (CompPopup::shownAlpha);
    }

    void paint (juce::Graphics& g) override { g.fillAll (Palette::black); }

    std::unique_ptr<juce::Component> content;
};

/** A popup menu as the look draws it. */
struct MenuPicture : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        auto& look = getLookAndFeel();
        // Draws five 20 px items inset by 4 px, so the 108 px height used in buildWidgets is 4 + 5
        // × 20 + 4. Item 2 ("high shelf") is drawn highlighted and item 0 ("peak") ticked; none is
        // a separator and all are active.
        look.drawPopupMenuBackground (g, getWidth(), getHeight());
        const char* names[] = { "peak", "low shelf", "high shelf", "band pass", "low pass" };
        const char* icons[] = { "pk", "ls", "hs", "bp", "lp" };

        for (int i = 0; i < 5; ++i)
        {
            auto icon = MenuIcon::create (icons[i]);
            look.drawPopupMenuItem (g, { 4, 4 + i * 20, getWidth() - 8, 20 }, false, true, i == 2, i == 0, false,
                                    names[i], {}, icon.get(), nullptr);
        }
    }
};

struct TooltipPicture : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        // Draws one fixed tooltip text across the whole component.
        getLookAndFeel().drawTooltip (g, "bypass the channel strip", getWidth(), getHeight());
    }
};

/** Answers the value text, for showing a control under the mouse. */
struct Hovered : ParameterSlider
{
    using ParameterSlider::ParameterSlider;

    void hover()
    {
        // Makes up a mouse-enter at 0, 0 from the main mouse source, with the control as both
        // event and origin component, so it enters its hover state without a real pointer.
        mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, this, this, juce::Time(), {}, juce::Time(), 1, false));
    }
};

class Gallery : public EditorHost
{
public:
    explicit Gallery (MultiFxProduct& product)
    {
        // The size is set first because buildToolbar places the logo from getWidth() and
        // buildStatus places the strip from getHeight(). setUpParameters then fills in options,
        // icon names and the description before any control or the analyzer is built.
        setSize (1040, 600);
        setUpParameters();
        buildToolbar();
        buildControls();
        buildIcons();
        buildWidgets();
        buildSettings (product);
        buildStatus();

        // Controls show their names at rest: end every refresh's 500 ms.
        for (auto* c : controls)
            c->timerCallback();

        // hovered and editing are set while buildControls runs, so these calls need the build
        // steps above.
        hovered->hover();
        editing->showEditor();
    }

    void paint (juce::Graphics& g) override
    {
        // Fills the base colour, then a darker strip one row high behind the toolbar.
        g.fillAll (Palette::baseColour);
        g.setColour (Palette::baseDark);
        g.fillRect (0, 0, getWidth(), galleryRow);
    }

private:
    template <class C, class... Args>
    C& make (juce::Rectangle<int> bounds, Args&&... args)
    {
        // Every piece is built here; owned deletes it with the gallery, and the reference lets the
        // caller set it up further.
        auto* c = new C (std::forward<Args> (args)...);
        owned.add (c);
        addAndMakeVisible (c);
        c->setBounds (bounds);
        return *c;
    }

    ParameterSlider& control (Parameter& p, juce::Rectangle<int> bounds, const juce::String& name = {},
                              bool showValue = false)
    {
        // Registers the control in controls so the constructor can end each one's refresh timer.
        auto& c = make<ParameterSlider> (bounds, &p, name, showValue);
        controls.add (&c);
        return c;
    }

    void buildToolbar()
    {
        // Toolbar from the left: power, gear and dry, each one row square, then a text button 8
        // columns wide, then a caption 6 px after it; the logo takes the last row-square at the
        // right edge.
        auto& power = make<IconButton> ({ 0, 0, galleryRow, galleryRow }, "power", "bypass");
        power.setToggle (true);
        make<IconButton> ({ galleryRow, 0, galleryRow, galleryRow }, "gear", "settings");
        dry.setIconName ("dry");
        control (dry, { 2 * galleryRow, 0, galleryRow, galleryRow });
        make<juce::TextButton> ({ 3 * galleryRow, 0, 8 * EditorLayout::columnWidth, galleryRow }, "bus glue");
        make<Caption> ({ 3 * galleryRow + 8 * EditorLayout::columnWidth + 6, 0, 300, galleryRow },
                       "change \"threshold\"");
        make<IconButton> ({ getWidth() - galleryRow, 0, galleryRow, galleryRow }, "logo", "about");
    }

    void buildControls()
    {
        make<Caption> ({ 10, 26, 300, galleryRow }, "parameter controls");
        // The column starts at x 10; each control is 96 px wide, with 4 px between controls and
        // between rows.
        const int x = 10, w = 96, h = galleryRow, gap = 4;
        int y = 50;

        // Shows the parameter twice in one row, by name and then by value, and moves y down by one
        // row plus gap; it returns the value control.
        auto pair = [&] (Parameter& p, const juce::String& name = {}) -> ParameterSlider&
        {
            control (p, { x, y, w, h }, name);
            auto& valued = control (p, { x + w + gap, y, w, h }, {}, true);
            y += h + gap;
            return valued;
        };

        // The icon is set here, before threshold is used for the icon controls and the hovered
        // slider.
        threshold.setIconName ("threshold");
        pair (gain);
        pair (output);
        pair (ratio);
        pair (mix);
        pair (bypassed);
        pair (mode, "band type");
        pair (frequency);
        pair (reduction);

        // A value being typed.
        control (drive, { x, y, w, h });
        // Kept so the constructor can open its text editor once everything is built.
        editing = &control (drive, { x + w + gap, y, w, h }, {}, true);
        y += h + gap;

        // Linked controls driving two parameters at different values.
        auto& linked = control (left, { x, y, 2 * w + gap, h }, "left + right");
        linked.addParameter (&right);
        y += h + gap;

        // Icon controls, as a toolbar shows them.
        int ix = x;

        for (auto* p : std::initializer_list<Parameter*> { &threshold, &attackParameter, &releaseParameter,
                                                           &kneeParameter, &eqState, &ms })
        {
            // Icon controls are 30 px squares placed 34 px apart, and the rows below start 40 px
            // lower.
            control (*p, { ix, y, 30, 30 });
            ix += 30 + gap;
        }

        y += 30 + 10;

        // One control under the mouse, showing its value, and its readout popup.
        hovered = &make<Hovered> (juce::Rectangle<int> { x, y, w, h }, &threshold);
        controls.add (hovered);
        auto popup = std::make_unique<ParameterPopup> (&threshold, hovered);
        const auto size = popup->getBounds();
        // The readout is centred under the hovered control at x + (96 − width) / 2, so a popup
        // wider than 96 px starts left of x; it sits directly below the control.
        make<PopupPicture> (size.withPosition (x + (w - size.getWidth()) / 2, y + h), std::move (popup));
    }

    void buildIcons()
    {
        make<Caption> ({ 230, 26, 400, galleryRow }, "icon sheet");
        const auto names = SVGIcon::getInstance().getIconNames();
        // Icons are 28 px with a 34 px pitch over 12 columns; icon 13, for example, lands at
        // column 1, row 1, at 264, 84.
        const int size = 28, columns = 12;

        for (int i = 0; i < names.size(); ++i)
        {
            const auto bx = 230 + (i % columns) * (size + 6);
            const auto by = 50 + (i / columns) * (size + 6);
            auto& button = make<IconButton> ({ bx, by, size, size }, names[i]);
            // Only power and solo are shown switched on, and delete is shown inactive.
            button.setToggle (names[i] == "power" || names[i] == "solo");

            if (names[i] == "delete")
                button.setActive (false);
        }
    }

    void buildWidgets()
    {
        const int x = 230, y = 270;
        make<Caption> ({ x, y, 400, galleryRow }, "widgets");
        make<juce::TextButton> ({ x, y + 26, 70, 22 }, "load");
        auto& on = make<juce::TextButton> ({ x + 76, y + 26, 70, 22 }, "snapshot");
        on.setToggleState (true, juce::dontSendNotification);
        auto& disabled = make<juce::TextButton> ({ x + 152, y + 26, 70, 22 }, "delete");
        disabled.setEnabled (false);
        auto& toggle = make<juce::ToggleButton> ({ x + 228, y + 26, 80, 22 }, "visible");
        toggle.setToggleState (true, juce::dontSendNotification);
        make<juce::ToggleButton> ({ x + 314, y + 26, 80, 22 }, "hidden");

        auto& text = make<juce::TextEditor> ({ x, y + 56, 146, 22 });
        text.setText ("-12 db");
        auto& label = make<juce::Label> ({ x + 152, y + 56, 156, 22 });
        label.setText ("label text", juce::dontSendNotification);

        auto& combo = make<juce::ComboBox> ({ x + 314, y + 56, 80, 22 });
        combo.addItemList ({ "x1", "x2", "x4" }, 1);
        combo.setSelectedId (2);

        // The horizontal bar shows a 3-long thumb starting at 3 of 0 to 10; the vertical one shows
        // a 4-long thumb starting at 1.
        auto& bar = make<juce::ScrollBar> ({ x, y + 88, 220, 12 }, false);
        bar.setRangeLimits (0.0, 10.0);
        bar.setCurrentRange (3.0, 3.0);
        auto& vertical = make<juce::ScrollBar> ({ x + 380, y + 88, 12, 110 }, true);
        vertical.setRangeLimits (0.0, 10.0);
        vertical.setCurrentRange (1.0, 4.0);

        auto& slider =
            make<juce::Slider> ({ x + 226, y + 84, 150, 20 }, juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setRange (0.1, 10.0);
        slider.setValue (6.0);

        make<MenuPicture> ({ x, y + 110, 160, 108 });
        make<TooltipPicture> ({ x + 170, y + 110, 180, 20 });
        // The progress bar keeps a reference to this member, which is set to 0.6 before the bar is
        // built. The member is declared before owned, so it outlives the bar.
        progress = 0.6;
        make<juce::ProgressBar> ({ x + 170, y + 140, 180, 18 }, progress);
    }

    void buildSettings (MultiFxProduct& product)
    {
        make<Caption> ({ 660, 26, 370, galleryRow }, "settings");
        // Built from the product of the real plugin, so the panel shows that product's settings.
        auto& panel = make<SettingsPanel> ({ 660, 50, 370, 540 }, product);
        juce::ignoreUnused (panel);
    }

    void buildStatus()
    {
        // The status strip is one row high along the bottom edge, across the full width.
        auto& status = make<BevelOverlayComp> ({ 0, getHeight() - galleryRow, getWidth(), galleryRow });
        auto help = std::make_unique<ParameterAnalyzer> (&threshold);
        help->setBounds (status.getLocalBounds());
        status.addAndMakeVisible (*help);
        // The overlay is owned by owned, while the analyzer is held here. analyzer is declared
        // after owned, so it is destroyed before the overlay that holds it.
        analyzer = std::move (help);
    }

    // The parameters are declared before owned, so they outlive the controls that point at them.
    SimpleParameter gain { "gain", 0.0, 1.0, 0.35 }, frequency { "frequency", 20.0, 20000.0, 5000.0 };
    DBParameter output { "output", -24.0, 24.0, -6.0 }, threshold { "threshold", -60.0, 0.0, -18.0 };
    RatioParameter ratio { "ratio", 0.75 };
    PercentageParameter mix { "mix", 0.8, 0.0, 1.0 };
    OnOffParameter bypassed { "eq", true }, eqState { "eq-state", true }, ms { "ms", false };
    SimpleParameter mode { "type", 0.0, 6.0, 1.0 };
    SimpleParameter reduction { "reduction", 0.0, 1.0, 0.4 };
    SimpleParameter left { "left", 0.0, 1.0, 0.3 }, right { "right", 0.0, 1.0, 0.6 };
    SimpleParameter attackParameter { "attack", 0.0, 1.0, 0.3 }, releaseParameter { "release", 0.0, 1.0, 0.6 };
    SimpleParameter kneeParameter { "knee", 0.0, 1.0, 0.5 };
    SimpleParameter dry { "dry", 0.0, 1.0, 0.0 }, drive { "drive", 0.0, 10.0, 2.5 };
    double progress = 0.0;

    juce::OwnedArray<juce::Component> owned;
    // Points at controls that owned already holds and does not own them.
    juce::Array<ParameterSlider*> controls;
    Hovered* hovered = nullptr;
    ParameterSlider* editing = nullptr;
    std::unique_ptr<ParameterAnalyzer> analyzer;

public:
    void setUpParameters()
    {
        const char* names[] = { "peak", "low shelf", "high shelf", "band pass", "low pass", "high pass", "notch" };
        const char* icons[] = { "pk", "ls", "hs", "bp", "lp", "hp", "nt" };

        // Seven options with values 0 to 6 cover the whole 0 to 6 range of mode.
        for (int i = 0; i < 7; ++i)
            mode.addOption (new ParameterOption (names[i], icons[i], (double) i));

        // Marks reduction as display-only, so that kind of control is shown in the gallery too.
        reduction.setDisplayOnly (true);
        eqState.setIconName ("power");
        ms.setIconName ("ms");
        attackParameter.setIconName ("attack");
        releaseParameter.setIconName ("release");
        kneeParameter.setIconName ("knee");
        threshold.setDescription ("level above which the compressor starts to reduce the gain");
    }
};
} // namespace

TEST (Gallery, RendersEveryPieceOfTheLook)
{
    // The default look and two test skins are set up before anything is built. The real plugin
    // processor is created so the settings panel gets its product through the ZELKFrame.
    PellinLook::makeDefault();
    const TestSkins::TwoSkins skins;

    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    auto& product = dynamic_cast<MultiFxProduct&> (*dynamic_cast<ZELKFrame&> (*processor).getProduct());

    Gallery gallery (product);
    // The snapshot includes children and is taken at scale 2, so the image is twice the gallery's
    // width, as the next line checks.
    const auto image = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 2.0f);
    ASSERT_EQ (image.getWidth(), 2 * gallery.getWidth());

    const juce::File file (TORVIK_GALLERY_PNG);
    // The old file is deleted first so the size check below measures only this run.
    file.deleteFile();
    {
        // The stream sits in its own scope so it is flushed and closed before the file size is
        // read.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    // A file over 10000 bytes is taken as a sign the picture holds real drawing and is not blank.
    EXPECT_GT (file.getSize(), 10000);
}
