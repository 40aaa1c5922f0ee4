#pragma once

#include "look/BevelOverlayComp.h"
#include "model/HelpCompSource.h"
#include "params/Parameter.h"

#include <functional>

class HelpRenderer;
class ZELKHistory;

/** The one control through which the editor changes parameters: a compact
    box that shows a parameter's name (its value while the user works with it
    or for 500 ms after a change) over a value bar, or the parameter's icon.

    Gestures, each one undo step in the edit history found above the control:
    - drag vertically (up increases; a full range per 500 pixels, per 5000
      with shift, ctrl, alt or command held), recorded when the mouse goes up;
    - wheel notches, each recorded at once, all notches that follow each other
      within half a second in one transaction "change \"name\"";
    - command-click resets to the default; a click toggles a two-option
      parameter, and opens the option menu of one with more options (or with
      the control key or the right button);
    - double-click edits the value as text (in the readout popup when readouts
      are on), committed through the parameter's text reader.
    Every change is made while holding the lock found above the control, so a
    block never sees a half-applied change. Each gesture is also reported to
    the HostEditLink above the control (begun, changed after every step
    outside the lock, ended), which tells the host when the user wants it.

    A control may drive several parameters (the main one first); they move
    together and the control shows the name unless all share one value.
    Parameters are held weakly: once the main one is gone the control paints
    nothing and changes nothing. A control at alpha 0 (a skin's invisible
    control) paints nothing but still takes gestures, and then drags choice
    parameters too.

    Menus are shown through MenuShower, so that nothing blocks and tests
    can pick an item. Message thread only. */
class ParameterSlider : public juce::Label,
                        public juce::Slider::Listener,
                        public juce::ChangeListener,
                        public juce::Timer,
                        public HelpCompSource
{
public:
    /** displayName: the control's own name text (empty: the parameter's
        name); alwaysShowValue: the value text is shown at all times and the
        icon never. */
    ParameterSlider (Parameter* mainParameter, const juce::String& displayName = {}, bool alwaysShowValue = false);
    ~ParameterSlider() override;

    /** Adds a parameter the control drives along with the main one. */
    void addParameter (Parameter* parameter);

    Parameter* getParameter() const { return mainParameter.get(); }
    /** The driven parameters that still exist, main one first. */
    juce::Array<Parameter*> getParameters() const;

    /** The display name when set, else the main parameter's name text; it
        names the transactions the control starts. */
    juce::String getNameText() const;

    /** Whether a value popup appears while the user works with the control:
        the nearest parameter group above says so and readouts are not
        suppressed for this control. */
    virtual bool shouldShowReadouts() const;
    void setReadoutsEnabled (bool flag) { readoutsSuppressed = ! flag; }

    /** Shows the value popup for parameter next to control; with editNow its
        value turns into text entry at once and the popup stays. */
    static void showPopup (Parameter* parameter, juce::Component* control, bool editNow);

    /** The parameter's option menu (and its modulation entries), shown
        through the menu shower; a chosen option is one undoable edit. */
    void showParameterMenu();

    /** Replaces how menus are shown (empty: the framework's asynchronous menu). */

    /** The step in normalised units for one pixel of drag or one wheel notch. */
    static double getStepSize (const Parameter& parameter, const juce::ModifierKeys& modifiers, bool forWheel);

    /** The text painting shows now: the name text, or the value text while
        the user works with the control, it changed recently or it always
        shows the value (the name when driven parameters differ). Empty when
        the control shows its icon or has no parameter. */
    juce::String getShownText() const;

    bool isRecentlyChanged() const noexcept { return recentlyChanged; }
    bool isWheelGestureOpen() const noexcept { return wheelGestureOpen; }
    const juce::Path& getIconPath() const noexcept { return iconPath; }
    bool isHovered() const noexcept { return hovered; }

    //==========================================================================
    // juce::Slider::Listener (a framework slider bound to the same parameter).
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override;

    /** Hook for subclasses; does nothing here. */
    virtual void parametersChanged() {}

    /** Refresh: listens to the main parameter, takes its icon, value text and
        enablement, then marks the control recently changed for 500 ms. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** Closes a wheel gesture and ends the recently-changed display. */
    void timerCallback() override;

    /** A ParameterAnalyzer for the main parameter. */
    std::unique_ptr<juce::Component> createHelpComponent() override;
    /** A readout of the same main parameter explains this control. */
    bool isExplainedBy (const juce::Component& shownHelp) const override;

    /** Hook at the end of painting, before the highlights; does nothing here. */
    virtual void paintExtras (juce::Graphics&) {}

    //==========================================================================
    void resized() override;
    void paint (juce::Graphics& g) override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** Commits typed text through the main parameter's text reader. */
    void textEditorReturnKeyPressed (juce::TextEditor& textEditor) override;

    /** The keyboard, with the control focused; each change is one undoable
        edit, as a mouse gesture would make it. Arrows step by one wheel
        notch (with shift a fine one; a choice moves by one option), Page
        keys by ten, Home and End go to the ends of the range, Delete and
        Backspace to the default, Return opens text entry. Other keys are
        left to the components above (and so to the host). */
    bool keyPressed (const juce::KeyPress& key) override;
    /** Moves by `steps` wheel notches (a choice by options; wrapping from
        the last option to the first when asked), as one edit. */
    void stepBy (int steps, bool fine, bool wrap = false);
    /** Opens text entry: in the control, or in the readout popup for a
        control that does not show itself. */
    void enterText();
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }

    /** Milliseconds a refresh keeps the value shown (and a wheel gesture open). */
    static constexpr int recentMilliseconds = 500;

protected:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    /** The label's text field, its text centred like the value it replaces. */
    juce::TextEditor* createEditorComponent() override;

private:
    class Accessibility;

    bool isShowing() const { return getAlpha() != 0.0f; }
    bool isTwoOptionParameter() const;
    bool allValuesEqual() const;
    HelpRenderer* findHelpRenderer() const;
    ZELKHistory* history() const;
    void beginChangeAll();
    enum class HostPhase
    {
        began,
        changed,
        ended
    };
    /** Reports a gesture's phase for every driven parameter to the link above. */
    void tellHost (HostPhase phase);
    void recordChangeAll (bool firstToLast);
    void setHighlights (bool on);
    void setValueLocked (Parameter& parameter, double value);
    void applyChosenMenuItem (int itemId);
    /** The accessibility press: toggles a switch, opens a choice's menu. */
    void press();
    /** One undoable change of every driven parameter to a normalised value. */
    void setNormalisedAsOneEdit (double normalised, const juce::String& transactionName);
    void commitText (const juce::String& text, const juce::String& transactionName);

    juce::WeakReference<Parameter> mainParameter;
    juce::Array<juce::WeakReference<Parameter>> parameters;
    juce::WeakReference<Parameter> listenedTo;
    juce::String displayName;
    const bool alwaysShowValue;
    bool readoutsSuppressed = false, recentlyChanged = false, wheelGestureOpen = false;
    // Set by mouse entry and exit rather than asked of the mouse: the events
    // are what the control reacts to, and synthetic ones drive it the same way.
    bool hovered = false;

    juce::String appliedIconName;
    juce::Path iconPath;
    juce::AffineTransform iconTransform;

    BevelOverlayComp bevel;

    JUCE_DECLARE_NON_COPYABLE (ParameterSlider)
};
