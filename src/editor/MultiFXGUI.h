#pragma once

#include "editor/LevelMeterView.h"
#include "editor/ToolbarSlider.h"

class MultiFXChainElement;

/** The element's strip: one ToolbarSlider per strip parameter of the
    element, in the element's order, and "..." (opening the full editor over
    the element's layout slot) whenever the strip leaves parameters out.
    Horizontal: equal cells left to right, "..." in the last one, and a
    compact meter of the element's output at the right end. Vertical:
    full-width rows of rowHeight, the first one row down. Rebuilt on every
    change message of the element. Message thread. */
class MultiFXGUI : public juce::Component,
                   public juce::ChangeListener,
                   public juce::Button::Listener
{
public:
    MultiFXGUI (MultiFXChainElement* element, bool horizontal);
    ~MultiFXGUI() override;

    /** The height of the element's own horizontal strip: 1.2 rows. */
    static int stripHeight();
    /** The width the horizontal strip keeps at its right for its meter. */
    static constexpr int meterWidth = 64;

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button*) override;

    const juce::OwnedArray<ToolbarSlider>& getSliders() const noexcept { return sliders; }
    juce::TextButton& getMoreButton() noexcept { return moreButton; }
    /** The horizontal strip's output meter (none for a vertical one). */
    LevelMeterView* getOutputMeter() const noexcept { return outputMeter.get(); }

    /** Shows or hides the element's full editor in an overlay over the
        element's layout slot, in the editor that contains `from` (what
        "..." and a chain row's type button do). The overlay is made once
        and kept by the element. */
    static void toggleFullEditor (MultiFXChainElement* element, juce::Component& from);

private:
    void rebuild();

    juce::WeakReference<MultiFXChainElement> element;
    bool horizontal;
    juce::OwnedArray<ToolbarSlider> sliders;
    juce::TextButton moreButton { "..." };
    std::unique_ptr<LevelMeterView> outputMeter;

    JUCE_DECLARE_NON_COPYABLE (MultiFXGUI)
};

/** The element's full editor: a grid of one ToolbarSlider per parameter,
    in the element's order, rebuilt on every change message of the element.
    Square cells of side min(H / 3, W / (n / 3)), rows filled left to right. */
class MultiFXEditor : public juce::Component,
                      public juce::ChangeListener
{
public:
    explicit MultiFXEditor (MultiFXChainElement* element);
    ~MultiFXEditor() override;

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    const juce::OwnedArray<ToolbarSlider>& getSliders() const noexcept { return sliders; }

private:
    void rebuild();

    juce::WeakReference<MultiFXChainElement> element;
    juce::OwnedArray<ToolbarSlider> sliders;

    JUCE_DECLARE_NON_COPYABLE (MultiFXEditor)
};
