#pragma once

#include <juce_core/juce_core.h>

class ModulationSource;
class ZELKHistory;

/** Makes new modulation sources of one or more kinds. */
class ModulationSourceFactory
{
public:
    virtual ~ModulationSourceFactory() = default;

    virtual int getNumKinds() const = 0;
    virtual juce::String getKindName (int kind) const = 0;
    virtual juce::String getKindIconName (int) const { return {}; }

    /** Makes a source of that kind and puts it where sources live (the chain),
        recording that in history; answers it (not owned by the caller), or
        null when none was made. */
    virtual ModulationSource* createSource (int kind, ZELKHistory* history) = 0;
};
