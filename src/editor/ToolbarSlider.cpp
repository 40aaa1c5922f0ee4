#include "editor/ToolbarSlider.h"

bool ToolbarSlider::acceptsSources (const juce::Array<ModulationSource*>& sources) const
{
    auto* p = getParameter();
    return p != nullptr && ! sources.isEmpty() && p->canAcceptSources (sources, true);
}
