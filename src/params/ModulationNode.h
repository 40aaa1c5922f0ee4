#pragma once

#include "model/IconSource.h"
#include "model/IdObject.h"
#include "model/LayoutSlotSource.h"
#include "model/SimpleNamableObject.h"

/** Common base of modulation targets (every parameter) and sources. */
class ModulationNode : public virtual juce::ChangeBroadcaster,
                       public virtual SimpleNamableObject,
                       public virtual IdObject,
                       public virtual LayoutSlotSource,
                       public virtual IconSource
{
public:
    explicit ModulationNode (bool isTarget) : targetNode (isTarget) {}
    ~ModulationNode() override = default;

    virtual juce::String getIconName() const = 0;

    /** The owning element's name when there is one, else the node's own. */
    virtual juce::String getOwnerName() const { return getName(); }

    juce::StringArray getLayoutSlotNames() override { return { "waveView" }; }

    bool isTarget() const noexcept { return targetNode; }
    bool isSource() const noexcept { return sourceNode; }

private:
    bool targetNode = false;
    bool sourceNode = false;
};
