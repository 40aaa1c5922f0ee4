#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A named object that can supply a panel for one of the editor's named
    layout slots, and that keeps the overlay frame made for it, so that a
    second click on whatever opened the panel finds the same frame. */
class LayoutSlotSource
{
public:
    virtual ~LayoutSlotSource() = default;

    /** The names of the slots this object can fill. */
    virtual juce::StringArray getLayoutSlotNames() { return {}; }

    /** A new panel for the object's layout slot (none by default). */
    virtual std::unique_ptr<juce::Component> createLayoutSlotPanel() { return nullptr; }

    /** The overlay frame made for this object, or null. */
    juce::Component* getOverlay() const noexcept { return overlay.get(); }
    void setOverlay (std::unique_ptr<juce::Component> newOverlay) { overlay = std::move (newOverlay); }

    /** Deletes the overlay; an owner whose panel shows its own members calls
        this first in its destructor, before those members go. */
    void clearOverlay() { overlay.reset(); }

private:
    std::unique_ptr<juce::Component> overlay;

    // The processor's LayoutStore remembers the shown source weakly.
    JUCE_DECLARE_WEAK_REFERENCEABLE (LayoutSlotSource)
};
