#pragma once

#include "model/LayoutSlotSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What the editor's layout slots show, kept by the processor so that an
    open panel survives closing and reopening the editor: the source whose
    panel is shown (or none), the slot it is shown in and the border around
    it. Pure data; the editor's slot provider reads and writes it on the
    message thread. */
class LayoutStore
{
public:
    virtual ~LayoutStore() = default;

    LayoutSlotSource* getShownSource() const { return shownSource.get(); }
    void setShownSource (LayoutSlotSource* source) { shownSource = source; }

    const juce::String& getShownSlotName() const noexcept { return shownSlotName; }
    void setShownSlotName (const juce::String& name) { shownSlotName = name; }

    const juce::BorderSize<int>& getShownBorder() const noexcept { return shownBorder; }
    void setShownBorder (const juce::BorderSize<int>& border) { shownBorder = border; }

private:
    juce::WeakReference<LayoutSlotSource> shownSource;
    juce::String shownSlotName;
    juce::BorderSize<int> shownBorder;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LayoutStore)
};
