/*
 * Gives the editor one look-and-feel: a constructor that sets the palette colours, and drawing
 * overrides built on drawBevel and drawBoxText. raised and sunken wrap drawBevel with the look's
 * depth and corner size. Most overrides fill a ground, draw text, add a hover veil, and put the
 * bevel on top last. A file-local holder owns one reference-counted instance. The framework
 * deletes the holder at shutdown, and the holder then clears its own pointer so a later
 * makeDefault builds a fresh one. Any instance makes itself the default on construction and, on
 * destruction, gives that role back only if it still holds it.
 */
#include "look/PellinLook.h"

#include "model/OwnedList.h"

namespace
{
// Declared ahead because sharedLook's return type names SharedLook, and the destructor calls
// sharedLook before its body appears.
struct SharedLook;
SharedLook*& sharedLook();

void raised (juce::Graphics& g, juce::Rectangle<float> area)
{
    ::drawBevel (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), PellinLook::bevelDepth,
                 PellinLook::cornerSize, Palette::baseColour);
}

void sunken (juce::Graphics& g, juce::Rectangle<float> area)
{
    ::drawBevel (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), -PellinLook::bevelDepth,
                 PellinLook::cornerSize, Palette::baseColour);
}

/** Keeps the shared look alive until the framework shuts down. A plug-in's
    framework shuts down with its last instance and starts again with the
    next one, so the holder forgets the look as it goes. */
struct SharedLook : public juce::DeletedAtShutdown
{
    // Clearing the pointer stops the next makeDefault from using a holder that has already been
    // deleted.
    ~SharedLook() override
    {
        if (sharedLook() == this)
            sharedLook() = nullptr;
    }

    // The holder keeps one reference. When it is deleted, the look goes too unless another Ptr
    // still holds it, and its destructor then gives up the default role.
    PellinLook::Ptr look { new PellinLook() };
};

SharedLook*& sharedLook()
{
    // A plain, non-owning pointer: the framework deletes the holder at shutdown.
    static SharedLook* holder = nullptr;
    return holder;
}
} // namespace

PellinLook::PellinLook()
{
    setColour (juce::TextEditor::highlightColourId, Palette::accentColour);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::accentColour);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::white);
    setColour (juce::PopupMenu::textColourId, Palette::white);
    setColour (juce::PopupMenu::headerTextColourId, Palette::white);

    // Colours the framework widgets read for themselves (their text, carets
    // and fills) follow the same palette.
    setColour (juce::PopupMenu::backgroundColourId, Palette::baseColour);
    setColour (juce::TextEditor::textColourId, Palette::white);
    setColour (juce::TextEditor::backgroundColourId, Palette::baseColour);
    setColour (juce::TextEditor::highlightedTextColourId, Palette::white);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::CaretComponent::caretColourId, Palette::white);
    setColour (juce::Label::textColourId, Palette::white);
    setColour (juce::Label::textWhenEditingColourId, Palette::white);
    setColour (juce::TextButton::buttonColourId, Palette::baseColour);
    setColour (juce::TextButton::buttonOnColourId, Palette::accentColour);
    setColour (juce::TextButton::textColourOffId, Palette::white);
    setColour (juce::TextButton::textColourOnId, Palette::white);
    setColour (juce::ToggleButton::textColourId, Palette::accentColour);
    setColour (juce::ComboBox::textColourId, Palette::white);
    setColour (juce::ComboBox::arrowColourId, Palette::white);
    setColour (juce::ComboBox::backgroundColourId, Palette::baseColour);
    setColour (juce::Slider::textBoxTextColourId, Palette::white);
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::trackColourId, Palette::accentColour);
    setColour (juce::PropertyComponent::labelTextColourId, Palette::white);
    setColour (juce::PropertyComponent::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::TooltipWindow::textColourId, Palette::white);
    setColour (juce::ScrollBar::thumbColourId, Palette::baseColour);
    setColour (juce::ProgressBar::foregroundColourId, Palette::accentColour);
    setColour (juce::ResizableWindow::backgroundColourId, Palette::baseColour);
    setColour (juce::DocumentWindow::textColourId, Palette::white);
    // The editor's own list-row ids: the translucent accent marks a selected row and the dark base
    // draws the line under each row.
    setColour (ListRowColours::selectedRowColourId, Palette::accentTranslucent);
    setColour (ListRowColours::rowLineColourId, Palette::baseDark);

    // Every new instance replaces whatever look was the default before.
    juce::LookAndFeel::setDefaultLookAndFeel (this);
}

PellinLook::~PellinLook()
{
    // The check keeps a destroyed instance from resetting a default that another look now holds.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

PellinLook& PellinLook::makeDefault()
{
    auto*& holder = sharedLook();

    // Only the first call, or the first one after a shutdown, allocates. Building the holder
    // builds the look, which already makes itself the default.
    if (holder == nullptr)
        holder = new SharedLook();

    // Set again on every call, because another look may have become the default since the last
    // call.
    juce::LookAndFeel::setDefaultLookAndFeel (holder->look.get());
    return *holder->look;
}

//==============================================================================
void PellinLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // The colour argument and the mouse flags are ignored: the toggle state alone picks accent or
    // base.
    g.setColour (button.getToggleState() ? Palette::accentColour : Palette::baseColour);
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), cornerSize);
}

void PellinLook::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isMouseOver, bool isButtonDown)
{
    // Layers in order: the dimming veil when disabled, the text, the hover veil, then the bevel on
    // top.
    const auto area = button.getLocalBounds().toFloat();

    // A button that is off dims its ground, and its text in its own grey
    // on top, so the text stays readable (a veil over it made it vanish).
    if (! button.isEnabled())
    {
        g.setColour (Palette::baseDarkTranslucent);
        g.fillRect (area);
    }

    // The text colour is chosen in order: disabled grey first, then hover grey while pressed, else
    // white.
    drawBoxText (g, button.getButtonText(), area, juce::Justification::centred,
                 ! button.isEnabled() ? Palette::disabledText : (isButtonDown ? Palette::hoverGrey : Palette::white));

    if (isMouseOver)
    {
        g.setColour (Palette::accentTranslucent);
        g.fillRoundedRectangle (area, cornerSize);
    }

    if (isButtonDown)
        sunken (g, area);
    else
        raised (g, area);
}

// The pressed flag is ignored, so a toggle button is always raised and never sunken.
void PellinLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isMouseOver, bool)
{
    const auto area = button.getLocalBounds().toFloat();
    const auto on = button.getToggleState();

    // The ground is accent when the button is on, through drawButtonBackground's toggle check.
    drawButtonBackground (g, button, Palette::baseColour, isMouseOver, false);

    // The accent names the switch while it is off; once it is on the whole
    // button is accent, and the text turns white to stay readable.
    drawBoxText (g, button.getButtonText(), area, juce::Justification::centred,
                 on ? Palette::white : Palette::accentText);
    raised (g, area);

    if (isMouseOver)
    {
        g.setColour (Palette::accentTranslucent);
        g.fillRoundedRectangle (area, cornerSize);
    }
}

void PellinLook::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // While editing, the label's own text field shows the text, so drawing here would double it.
    if (label.isBeingEdited())
        return;

    // White unless the label asks for its own colour (the framework's own
    // windows put dark text on light grounds).
    drawBoxText (g, label.getText(), label.getLocalBounds().toFloat(), juce::Justification::centred,
                 label.findColour (juce::Label::textColourId));
}

void PellinLook::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);
    g.fillAll (Palette::baseColour);
    g.setColour (Palette::baseColour);
    g.fillRoundedRectangle (area, cornerSize);
    // Depth -10 shades the top 10 pixels, as in a recessed field.
    sunken (g, area);
}

void PellinLook::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
    // The sunken bevel of the background is the outline.
}

void PellinLook::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (Palette::baseColour);
    raised (g, { 0.0f, 0.0f, (float) width, (float) height });
}

juce::Font PellinLook::getPopupMenuFont() { return juce::Font (12.0f); }

void PellinLook::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);
    g.fillAll (Palette::baseColour);
    drawBoxText (g, text, area, juce::Justification::centred, Palette::white);
    raised (g, area);
}

juce::Rectangle<int> PellinLook::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                   juce::Rectangle<int> parentArea)
{
    // One line of the 13-pixel box text with the box's 2-pixel inset and
    // some air on both sides.
    const juce::Font font (13.0f);
    // For example, text 100 pixels wide gives w = 116. The width is capped at 400, so longer tips
    // are squeezed by the box text's fitting.
    const auto w = juce::jmin (400, (int) std::ceil (font.getStringWidthFloat (tipText)) + 16);
    const auto h = 20;

    // Placement depends on which half of the parent the mouse is in. On the right half the tip
    // sits w + 12 to the left, otherwise 24 to the right; on the lower half it sits h + 6 above,
    // otherwise 6 below. With the mouse at (900, 100) and the centre at (800, 500), a 116-wide tip
    // goes to (772, 106). The result is then moved inside the parent area.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin (parentArea);
}

void PellinLook::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                bool isMouseDown)
{
    const juce::Rectangle<float> track ((float) x, (float) y, (float) width, (float) height);
    g.setColour (Palette::baseColour.withAlpha (0.4f));
    // Depth 0 gives the track only the lit-from-below outline and no shade.
    g.fillRoundedRectangle (track, cornerSize);
    ::drawBevel (g, track.getX(), track.getY(), track.getWidth(), track.getHeight(), 0.0f, cornerSize,
                 Palette::baseColour);

    // A zero or negative thumb size draws the track alone.
    if (thumbSize <= 0)
        return;

    // The thumb takes the track's full cross size and spans thumbSize from thumbStartPosition
    // along the scrolling axis.
    const auto thumb =
        isScrollbarVertical
            ? juce::Rectangle<float> ((float) x, (float) thumbStartPosition, (float) width, (float) thumbSize)
            : juce::Rectangle<float> ((float) thumbStartPosition, (float) y, (float) thumbSize, (float) height);

    g.setColour (Palette::baseColour);
    g.fillRoundedRectangle (thumb, cornerSize);
    raised (g, thumb);

    if (isMouseDown || isMouseOver)
    {
        g.setColour (isMouseDown ? Palette::black : Palette::hoverGrey);
        // A one-pixel ring inset by half a pixel, drawn over the raised bevel: black while
        // dragged, grey under the mouse.
        g.drawRoundedRectangle (thumb.reduced (0.5f), cornerSize, 1.0f);
    }
}

void PellinLook::drawPropertyPanelSectionHeader (juce::Graphics& g, const juce::String& name, bool isOpen, int width,
                                                 int height)
{
    // "- " marks an open section and "+ " a closed one; a one-pixel line then closes the header's
    // bottom row.
    drawBoxText (g, (isOpen ? "- " : "+ ") + name, { 0.0f, 0.0f, (float) width, (float) height },
                 juce::Justification::centredLeft, Palette::whiteDim);
    g.setColour (Palette::whiteDim);
    g.fillRect (0, height - 1, width, 1);
}

void PellinLook::drawPropertyComponentBackground (juce::Graphics&, int, int, juce::PropertyComponent&)
{
    // Rows are transparent: the panel's backdrop shows through.
}

void PellinLook::drawPropertyComponentLabel (juce::Graphics& g, int width, int height,
                                             juce::PropertyComponent& component)
{
    const auto content = getPropertyComponentContentPosition (component);
    // The label is confined to the strip left of where the property's own content starts, so it
    // does not run under the editor control.
    drawBoxText (g, component.getName(), { 0.0f, 0.0f, (float) content.getX(), (float) height },
                 juce::Justification::centredLeft, Palette::white);
    g.setColour (Palette::baseDark);
    g.fillRect (0, height - 1, width, 1);
}

//==============================================================================
void PellinLook::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                   float, const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const juce::Rectangle<float> area ((float) x, (float) y, (float) width, (float) height);
    const auto horizontal = slider.isHorizontal();

    // A sunken groove, the covered part in the accent and a raised knob.
    const auto groove = horizontal ? area.withSizeKeepingCentre (area.getWidth(), juce::jmin (area.getHeight(), 8.0f))
                                   : area.withSizeKeepingCentre (juce::jmin (area.getWidth(), 8.0f), area.getHeight());
    g.setColour (Palette::baseDark);
    g.fillRoundedRectangle (groove, 3.0f);

    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        g.setColour (Palette::accentColour);
        // Horizontal bars fill from the left edge to sliderPos; vertical ones fill from sliderPos
        // down to the bottom. Bar styles get a sunken frame and no knob.
        g.fillRect (horizontal ? area.withRight (sliderPos) : area.withTop (sliderPos));
        sunken (g, area);
        return;
    }

    g.setColour (Palette::accentColour);
    // The filled part of the groove uses the same edge rule as the bar, with rounded corners.
    g.fillRoundedRectangle (horizontal ? groove.withRight (sliderPos) : groove.withTop (sliderPos), 3.0f);
    ::drawBevel (g, groove.getX(), groove.getY(), groove.getWidth(), groove.getHeight(), -4.0f, 3.0f,
                 Palette::baseColour);

    const auto knobSize = juce::jmin (14.0f, horizontal ? area.getHeight() : area.getWidth());
    // A square knob centred on sliderPos along the axis and on the area's centre across it.
    const auto knob = juce::Rectangle<float> (knobSize, knobSize)
                          .withCentre (horizontal ? juce::Point<float> (sliderPos, area.getCentreY())
                                                  : juce::Point<float> (area.getCentreX(), sliderPos));
    g.setColour (Palette::baseColour);
    g.fillRoundedRectangle (knob, 3.0f);
    ::drawBevel (g, knob.getX(), knob.getY(), knob.getWidth(), knob.getHeight(), bevelDepth, 3.0f, Palette::baseColour);
}

void PellinLook::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                               int buttonW, int buttonH, juce::ComboBox& box)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (Palette::baseColour);
    g.fillRoundedRectangle (area, cornerSize);

    const juce::Rectangle<float> arrowZone ((float) buttonX, (float) buttonY, (float) buttonW, (float) buttonH);
    juce::Path arrow;
    const auto c = arrowZone.getCentre();
    // For an arrow zone of 20 x 18, s = 3.6. The downward triangle then has a top edge 7.2 wide at
    // c.y - 1.8 and its tip at c.y + 2.52.
    const auto s = juce::jmin (arrowZone.getWidth(), arrowZone.getHeight()) * 0.2f;
    arrow.addTriangle (c.x - s, c.y - s * 0.5f, c.x + s, c.y - s * 0.5f, c.x, c.y + s * 0.7f);
    g.setColour (box.isEnabled() ? Palette::white : Palette::whiteDim);
    g.fillPath (arrow);

    if (isButtonDown)
        sunken (g, area);
    else
        raised (g, area);
}

void PellinLook::drawProgressBar (juce::Graphics& g, juce::ProgressBar&, int width, int height, double progress,
                                  const juce::String& textToShow)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (Palette::baseDark);
    g.fillRoundedRectangle (area, cornerSize);

    // Values outside 0 to 1 leave the bar unfilled, showing only the text and the frame.
    if (progress >= 0.0 && progress <= 1.0)
    {
        g.setColour (Palette::accentColour);
        // Fill width is width × progress: a 200-pixel bar at 0.25 fills 50 pixels.
        g.fillRoundedRectangle (area.withWidth ((float) (width * progress)), cornerSize);
    }

    drawBoxText (g, textToShow, area, juce::Justification::centred, Palette::white);
    sunken (g, area);
}

// Each call allocates a new text button and hands it to the caller.
juce::Button* PellinLook::createDocumentWindowButton (int buttonType)
{
    if (buttonType == juce::DocumentWindow::closeButton)
    {
        auto* button = new juce::TextButton ("x");
        button->setName ("close");
        return button;
    }

    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        auto* button = new juce::TextButton ("-");
        button->setName ("minimize");
        return button;
    }

    // Every type other than close and minimise, maximise included, gets this button.
    auto* button = new juce::TextButton ("O");
    button->setName ("maximize");
    return button;
}
