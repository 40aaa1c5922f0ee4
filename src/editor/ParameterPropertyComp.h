#pragma once

#include "editor/ParameterSlider.h"

/** A settings-panel row for one parameter: titled with its display name,
    20 pixels high, holding a control that always shows the value. The
    control refreshes itself, so refresh() has nothing to do. */
class ParameterPropertyComp : public juce::PropertyComponent
{
public:
    explicit ParameterPropertyComp (Parameter* parameter);

    void refresh() override {}

    ParameterSlider& getSlider() noexcept { return slider; }

    /** One row per parameter, in order (null entries are skipped); the
        caller (a property panel) takes ownership. */
    static juce::Array<juce::PropertyComponent*> makeRows (const juce::Array<Parameter*>& parameters);

    static constexpr int rowHeight = 20;

private:
    ParameterSlider slider;
};
