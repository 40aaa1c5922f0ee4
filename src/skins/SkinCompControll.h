#pragma once

#include "skins/BoundDrivenComponent.h"
#include "skins/SkinComp.h"
#include "skins/SkinViewComp.h"

/** Holds one comp's mouse control over the comp's picture. It follows the
    comp's graphic area; the control fills it, or, when the comp uses its
    control area, sits at that area relative to the graphic area, scaled the
    same way. Message thread. */
class SkinCompControll : public BoundDrivenComponent
{
public:
    SkinCompControll (SkinComp& comp, SkinViewComp& view);
    ~SkinCompControll() override;

    juce::Component* getControl() const noexcept { return control.get(); }
    SkinComp* getComp() const { return comp.get(); }

    double getScale() const override;
    juce::Point<int> getOffset() const override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void resized() override;

private:
    void layOutControl();

    juce::WeakReference<SkinComp> comp;
    juce::WeakReference<SkinViewComp> view;
    std::unique_ptr<juce::Component> control;

    JUCE_DECLARE_NON_COPYABLE (SkinCompControll)
};
