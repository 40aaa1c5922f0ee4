#pragma once

#include "params/Parameter.h"
#include "skins/SkinComp.h"

class LevelMeter;

/** A comp of the product's skin: bound to the effect parameter of its name,
    it shows and sets that parameter's normalised value and hands it the
    comp's "title" as display name and "help" as description. Unbound it
    behaves as a plain comp. The comp follows the parameter's change
    messages, so a change made on another thread (host automation on the
    audio thread) reaches it on the message thread, after the frame's next
    flush: the comp never runs on the thread that wrote the value. */
class ZELKSkinComp : public SkinComp
{
public:
    explicit ZELKSkinComp (Skin& owner);
    ~ZELKSkinComp() override;

    /** Follows the parameter from now on (a previous one is let go). */
    void bindParameter (Parameter* parameter);
    Parameter* getParameter() const { return parameter.get(); }

    /** Makes the comp show a level meter instead of a parameter; the meter
        outlives the comp (the effect element owns it). */
    void bindLevelMeter (LevelMeter* meter) noexcept { levelMeter = meter; }
    LevelMeter* getLevelMeter() const noexcept { return levelMeter; }

    /** A choice comp's caption: the bound parameter's value text (the name
        of the chosen option), in capitals. */
    juce::String getCaption() override;

    /** Bound: the parameter's default normalised value; unbound: the current value. */
    double getDefaultValue() override;
    /** Bound: moves the parameter to v (kept within 0..1) of its range, with
        notification and no undo, when it is elsewhere; then stores v as a
        plain comp does. */
    void setValue (double newValue) override;
    /** Bound: the parameter's normalised value. */
    double getValue() override;

    /** Bound: an invisible parameter control (hidden for display-only comps);
        bound to a meter: the meter's view; unbound: none. */
    std::unique_ptr<juce::Component> createComponent() override;

    /** The parameter's change message: the comp changes too. Also the
        base's own sources. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    juce::WeakReference<Parameter> parameter;
    LevelMeter* levelMeter = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ZELKSkinComp)
};
