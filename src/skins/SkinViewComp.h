#pragma once

#include "skins/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of views that show a skin: holds the skin weakly and repaints
    whenever a child moves or changes size; paints nothing itself. */
class SkinViewComp : public juce::Component,
                     public juce::ChangeListener
{
public:
    explicit SkinViewComp (Skin* skin);
    ~SkinViewComp() override;

    Skin* getSkin() const { return viewedSkin.get(); }

    /** The skin's scale (1 without a skin). */
    double getSkinScale() const;
    /** Minus the design rectangle's origin: comp areas are measured from it. */
    juce::Point<int> getDesignOffset() const;

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    void childBoundsChanged (juce::Component*) override { repaint(); }

private:
    juce::WeakReference<Skin> viewedSkin;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SkinViewComp)
    JUCE_DECLARE_NON_COPYABLE (SkinViewComp)
};
