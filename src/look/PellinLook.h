#pragma once

#include "look/Drawing.h"

/** The editor's look: a dark grey base with bevelled, rounded surfaces, white
    text and icons, and a blue accent for what is on, selected or under the
    mouse. Every framework widget the editor uses (buttons, labels, text
    fields, menus, tooltips, scroll bars, settings-panel headers and rows,
    sliders, combo boxes, progress bars, window buttons) is drawn here, so a
    component needs no colours of its own.

    Creating one makes it the framework's default look; makeDefault() keeps
    one shared instance alive until shutdown and makes it the default again
    (an editor calls it when it opens). Message thread. */
class PellinLook : public juce::LookAndFeel_V3,
                   public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<PellinLook>;

    /** Sets the menu, text-editor and list colours and becomes the default look. */
    PellinLook();
    ~PellinLook() override;

    /** The shared look, made the default look of every component. */
    static PellinLook& makeDefault();

    /** All widget corners. */
    static constexpr float cornerSize = 5.0f;
    /** Raised and sunken surfaces. */
    static constexpr float bevelDepth = 10.0f;

    //==========================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool isMouseOver,
                               bool isButtonDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOver, bool isButtonDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOver, bool isButtonDown) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;

    void drawPropertyPanelSectionHeader (juce::Graphics&, const juce::String& name, bool isOpen, int width,
                                         int height) override;
    void drawPropertyComponentBackground (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;
    void drawPropertyComponentLabel (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;

    // Widgets the editor's own table leaves open, in the same style.
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;

    /** Close "x" ("close"), minimise "-" ("minimize"), any other "O" ("maximize"). */
    juce::Button* createDocumentWindowButton (int buttonType) override;

private:
    JUCE_DECLARE_NON_COPYABLE (PellinLook)
};
