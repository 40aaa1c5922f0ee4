#pragma once

#include "params/ModulationNode.h"

class ModulationConnection;
class ModulationTarget;

/** A signal that can drive modulation targets. No source exists in this
    product; this is the contract one has to meet. A source lives in the
    effect chain, is listed by a provider, has a name and an icon, and a
    source id by which saved connections find it again. */
class ModulationSource : public ModulationNode
{
public:
    ModulationSource() : ModulationNode (false) {}
    ~ModulationSource() override { masterReference.clear(); }

    /** A new connection from this source to target at index (owned by the
        caller), or null when this source refuses. */
    virtual std::unique_ptr<ModulationConnection> createConnection (ModulationTarget* target, int index) = 0;

    /** The id stored in connections: the object id's text. */
    virtual juce::String getSourceId() const { return getId().toString(); }

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ModulationSource)
};
