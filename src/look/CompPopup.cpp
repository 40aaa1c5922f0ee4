/*
 * Keeps one popup, reached through a function-local static pointer that getInstance fills on first
 * use and the destructor clears. show swaps content and target, then place works out the screen
 * rectangle below the target and starts the popup's own ComponentAnimator toward it. targetAlpha
 * records the direction of travel: shownAlpha once placed, 0 once hide starts a fade-out. The
 * animator's change message makes a fully faded popup invisible, and a one-shot timer, stopped and
 * restarted by mouse enter and exit, drives delayed hiding.
 */
#include "look/CompPopup.h"

#include "look/Palette.h"
#include "model/Finders.h"

namespace
{
CompPopup*& shownPopup()
{
    // Cleared by the destructor, so a later getInstance creates a new popup.
    static CompPopup* popup = nullptr;
    return popup;
}
} // namespace

CompPopup::CompPopup()
{
    // Alpha 0 is what place() reads as not showing, so the first show appears in place instead of
    // gliding.
    setAlpha (0.0f);
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
    animator.addChangeListener (this);
}

CompPopup::~CompPopup()
{
    stopTimer();
    animator.removeChangeListener (this);
    // false leaves the popup where it is instead of jumping to the end of a running glide or fade.
    animator.cancelAllAnimations (false);
    watchTarget (nullptr);

    if (content != nullptr)
        content->removeComponentListener (this);

    content.reset();

    if (shownPopup() == this)
        shownPopup() = nullptr;
}

CompPopup& CompPopup::getInstance()
{
    auto*& popup = shownPopup();

    if (popup == nullptr)
        popup = new CompPopup();

    return *popup;
}

CompPopup* CompPopup::getInstanceWithoutCreating() { return shownPopup(); }

void CompPopup::hideInstanceAfter (int milliseconds)
{
    if (auto* popup = shownPopup())
        popup->hideAfter (milliseconds);
}

//==============================================================================
void CompPopup::show (std::unique_ptr<juce::Component> newContent, juce::Component* newTarget)
{
    // A null content or the content already shown keeps the current one; otherwise the move
    // assignment deletes the previous content.
    if (newContent != nullptr && newContent.get() != content.get())
    {
        if (content != nullptr)
            content->removeComponentListener (this);

        removeAllChildren();
        content = std::move (newContent);
        addAndMakeVisible (content.get());
        // The popup takes its size from the content, so the content sits at its origin.
        content->setTopLeftPosition (0, 0);
        content->addComponentListener (this);
    }

    if (newTarget != nullptr)
        watchTarget (newTarget);

    place();
}

void CompPopup::watchTarget (juce::Component* newTarget)
{
    if (auto* old = target.getComponent())
        old->removeComponentListener (this);

    target = newTarget;

    if (newTarget != nullptr)
        newTarget->addComponentListener (this);
}

juce::Rectangle<int> CompPopup::getDestination()
{
    return animator.isAnimating (this) ? animator.getComponentDestination (this) : getScreenBounds();
}

void CompPopup::place()
{
    auto* shown = content.get();
    auto* anchor = target.getComponent();

    if (shown == nullptr || anchor == nullptr)
        return;

    const auto anchorBounds = anchor->getScreenBounds();
    // For example, a target at x=100, 40 wide with its bottom at 60, and content of 80x30 give the
    // rectangle (80, 60, 80, 30).
    const auto destination =
        juce::Rectangle<int> (anchorBounds.getX() + (anchorBounds.getWidth() - shown->getWidth()) / 2,
                              anchorBounds.getBottom(), shown->getWidth(), shown->getHeight());

    // A popup that is not showing appears in place; a showing one glides.
    if (getAlpha() == 0.0f)
        setBounds (destination);

    if (! isOnDesktop())
        addToDesktop (juce::ComponentPeer::windowIsTemporary);

    setVisible (true);
    setInterceptsMouseClicks (true, true);
    stopTimer();
    // The popup listens to the content and its children, so mouse enter and exit inside them reach
    // the hide timer.
    shown->addMouseListener (this, true);

    // Avoids restarting a glide that already heads to the same place, which would restart the 500
    // ms fade.
    const auto alreadyHeadingThere =
        animator.isAnimating (this) && animator.getComponentDestination (this) == destination && targetAlpha != 0.0f;

    if (! alreadyHeadingThere)
    {
        targetAlpha = shownAlpha;
        animator.animateComponent (this, destination, shownAlpha, fadeMilliseconds, false, 1.0, 1.0);
    }
}

//==============================================================================
void CompPopup::hideAfter (int milliseconds)
{
    // Zero or a negative time hides at once.
    if (milliseconds <= 0)
    {
        stopTimer();
        hide();
        return;
    }

    startTimer (milliseconds);
}

void CompPopup::timerCallback()
{
    // The timer is one-shot: a kept popup waits for the next mouse exit or hideAfter call.
    stopTimer();

    // Someone reading or typing in the popup keeps it; leaving restarts the timer.
    if (isVisible() && (isMouseOver (true) || hasKeyboardFocus (true)))
        return;

    hide();
}

void CompPopup::hide()
{
    setInterceptsMouseClicks (false, false);

    // An ongoing fade-out is not restarted, but clicks are still turned off.
    if (targetAlpha == 0.0f)
        return;

    targetAlpha = 0.0f;
    // Only the alpha changes; the bounds stay.
    animator.animateComponent (this, getBounds(), 0.0f, fadeMilliseconds, false, 1.0, 1.0);
}

void CompPopup::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The end of a fade-in leaves alpha at 0.7, so only a finished fade-out hides the popup.
    if (! animator.isAnimating (this) && getAlpha() == 0.0f)
        setVisible (false);
}

void CompPopup::componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized)
{
    if (&component == content.get() && wasResized)
        place();
    else if (&component == target.getComponent() && wasMoved && isVisible() && targetAlpha != 0.0f)
        place();
}

void CompPopup::componentBeingDeleted (juce::Component& component)
{
    // Without a target, place() returns early until show() is given a new one.
    if (&component == target.getComponent())
        target = nullptr;
}

//==============================================================================
juce::CriticalSection& CompPopup::getLock() { return findLockSource (target.getComponent()); }

ZELKHistory* CompPopup::getHistory() { return findHistory (target.getComponent()); }

void CompPopup::paint (juce::Graphics& g) { g.fillAll (Palette::black); }

void CompPopup::mouseEnter (const juce::MouseEvent&) { stopTimer(); }

void CompPopup::mouseExit (const juce::MouseEvent&)
{
    // Leaving a popup that is already fading out starts no timer.
    if (isVisible() && targetAlpha != 0.0f)
        startTimer (mouseLeaveMilliseconds);
}
