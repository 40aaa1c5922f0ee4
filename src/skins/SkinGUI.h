#pragma once

#include "model/ParameterGroup.h"
#include "skins/SkinCompControll.h"
#include "skins/SkinCompGUI.h"
#include "skins/SkinViewComp.h"

#include <optional>

/** Shows a skin: its background stretched over the whole view, one painted
    frame and one control per comp, and a "loading N%" overlay until every
    picture is in. The view is always the design size times the skin's
    scale; dragging its edges (an invisible border over the whole view)
    changes the scale with the aspect ratio fixed, between a tenth and ten
    times the design size, and the scale itself stays within 0.2..5.

    The comps' components are rebuilt whenever the skin's comp list changes
    and is not empty, from the last comp to the first, so the first comp of
    the description lies on top and every control lies right above its own
    picture. Value readouts of the controls inside follow the skin's "show
    parameter readouts" switch. Message thread. */
class SkinGUI : public SkinViewComp,
                public juce::ComponentBoundsConstrainer,
                public juce::Value::Listener,
                public ParameterGroup,
                private juce::FocusChangeListener
{
public:
    /** initialScale -1 keeps the skin's scale (fitting a skin that never had
        one to the screen); any other value is set on the skin. */
    explicit SkinGUI (Skin& skin, double initialScale = -1.0);
    ~SkinGUI() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void valueChanged (juce::Value&) override { updateSize(); }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    bool showsValueReadouts() const override;

    /** Makes the painted component of a comp. */
    virtual std::unique_ptr<SkinCompGUI> createCompGUI (SkinComp& comp);

    int getNumCompGUIs() const noexcept { return compGUIs.size(); }
    SkinCompGUI* getCompGUI (int index) const noexcept { return compGUIs[index]; }
    SkinCompControll* getCompControll (int index) const noexcept { return compControlls[index]; }
    /** The controll of the comp with that name, or none. */
    SkinCompControll* findControll (const juce::String& compName) const;
    juce::ResizableBorderComponent& getBorder() noexcept { return border; }

    /** The keyboard's control inside the view, if any: it gets a ring, as
        the controls themselves are invisible over the pictures. */
    juce::Component* findFocusedControl() const;

    /** "loading 25%" and the like. */
    static juce::String loadingText (double progress);

private:
    /** Repaints where the focus ring was and where it is now, nothing else. */
    void globalFocusChanged (juce::Component*) override;
    /** The area the ring round the focused control covers; empty without one. */
    juce::Rectangle<int> focusRingArea() const;

protected:
    /** The skin's loader progress (1 without a skin: nothing to wait for). */
    virtual double getProgress() const;

private:
    void rebuildComps();
    void updateSize();
    /** Aspect ratio and size limits (a tenth to ten times) of the design rectangle. */
    void updateConstrainer();

    juce::OwnedArray<SkinCompGUI> compGUIs;
    juce::OwnedArray<SkinCompControll> compControlls;
    juce::ResizableBorderComponent border { this, this };
    juce::Value scale;
    juce::Rectangle<int> lastFocusRing;
    // The view is what the skin decodes its pictures for.
    std::optional<Skin::PictureUse> pictureUse;

    JUCE_DECLARE_NON_COPYABLE (SkinGUI)
};
