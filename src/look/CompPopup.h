#pragma once

#include "model/HistorySource.h"
#include "model/LockSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's single floating popup (value readouts): a temporary desktop
    window, always on top, that shows one content component on a 70 % opaque
    black box directly below a target component, centred on it.

    Showing glides the popup to its place and fades it in (0.7 alpha over
    500 ms); a new target or content only re-places it. It follows the
    target when that moves and the content when it resizes. A hide timer
    fades it out (500 ms) and then makes it invisible: the mouse leaving the
    popup starts the timer with one second, entering it stops it, and
    hideAfter() starts it with any time. The timer never hides the popup
    while the mouse rests on it or the user types in it.

    As lock and history source it answers those found above its target, so
    edits made in the popup are undone with the editor that opened it.
    Created on first use, deleted at shutdown; the popup owns its content.
    Message thread. */
class CompPopup : public juce::DeletedAtShutdown,
                  public juce::Component,
                  private juce::Timer,
                  private juce::ChangeListener,
                  private juce::ComponentListener,
                  public LockSource,
                  public HistorySource
{
public:
    ~CompPopup() override;

    static CompPopup& getInstance();
    /** The popup if one was ever made, else null (nothing is created). */
    static CompPopup* getInstanceWithoutCreating();

    /** Shows content (replacing the previous one; null keeps it) below
        target (null keeps the previous target), then places the popup. */
    void show (std::unique_ptr<juce::Component> content, juce::Component* target);

    /** Starts the hide timer with the given time; 0 hides at once. */
    void hideAfter (int milliseconds);
    /** hideAfter() on the popup, when there is one. */
    static void hideInstanceAfter (int milliseconds);
    /** Stops the hide timer (the popup stays while the user types in it). */
    void keepShowing() { stopTimer(); }
    bool isHideTimerRunning() const { return isTimerRunning(); }

    juce::Component* getContent() const noexcept { return content.get(); }
    juce::Component* getTarget() const noexcept { return target.getComponent(); }

    /** The alpha the popup is heading for: 0.7 while shown, 0 once hiding. */
    float getTargetAlpha() const noexcept { return targetAlpha; }
    /** Where the popup is, or is gliding to, in screen coordinates. */
    juce::Rectangle<int> getDestination();

    /** The lock found above the target (the process-wide one without). */
    juce::CriticalSection& getLock() override;
    /** The history found above the target, or null. */
    ZELKHistory* getHistory() override;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    static constexpr float shownAlpha = 0.7f;
    static constexpr int fadeMilliseconds = 500;
    static constexpr int mouseLeaveMilliseconds = 1000;

private:
    CompPopup();

    void place();
    void hide();
    void watchTarget (juce::Component* newTarget);

    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component& component) override;

    juce::ComponentAnimator animator;
    std::unique_ptr<juce::Component> content;
    juce::Component::SafePointer<juce::Component> target;
    float targetAlpha = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (CompPopup)
};
