#pragma once

#include "editor/ParameterSlider.h"

class ModulationSource;

/** The parameter control of toolbars and of the chain editor's rows. It is
    where modulation sources will be dropped onto a parameter: the drop
    itself arrives with the chain editor's drag and drop, whose target base
    this class then takes; what a drop may carry is decided here already. */
class ToolbarSlider : public ParameterSlider
{
public:
    using ParameterSlider::ParameterSlider;

    /** Whether the main parameter would take every one of these sources. */
    bool acceptsSources (const juce::Array<ModulationSource*>& sources) const;
};
