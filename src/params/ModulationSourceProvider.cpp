/*
 * Finds a source by a linear scan over the listed sources, skipping null slots and answering the
 * first id match.
 */
#include "params/ModulationSourceProvider.h"

#include "params/ModulationSource.h"

ModulationSource* ModulationSourceProvider::findSource (const juce::String& sourceId) const
{
    for (int i = 0; i < getNumSources(); ++i)
        if (auto* source = getSource (i))
            if (source->getSourceId() == sourceId)
                return source;

    return nullptr;
}
