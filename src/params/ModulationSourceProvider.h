#pragma once

#include <juce_events/juce_events.h>

class ModulationSource;

/** Owns modulation sources and lists them, for the modulation menu and for
    connections read from a file, which find their source again by its id. */
class ModulationSourceProvider : public virtual juce::ChangeBroadcaster
{
public:
    ~ModulationSourceProvider() override = default;

    virtual juce::String getProviderName() const { return {}; }
    virtual juce::String getProviderIconName() const { return {}; }
    virtual int getNumSources() const { return 0; }
    virtual ModulationSource* getSource (int /*index*/) const { return nullptr; }

    /** The source whose source id is sourceId, or null. */
    virtual ModulationSource* findSource (const juce::String& sourceId) const;

    /** Re-creates a source from its stored "source" element (with a new id),
        keeps it, and answers it; null when this provider cannot. */
    virtual ModulationSource* createSourceFromXml (const juce::XmlElement&) { return nullptr; }
};
