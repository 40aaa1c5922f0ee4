#pragma once

#include <juce_events/juce_events.h>

class ModulationSource;
class ModulationTarget;

/** Owns modulation sources and lists them. */
class ModulationSourceProvider : public virtual juce::ChangeBroadcaster
{
public:
    ~ModulationSourceProvider() override = default;

    virtual juce::String getProviderName() const { return {}; }
    virtual juce::String getProviderIconName() const { return {}; }
    virtual int getNumSources() const { return 0; }
    virtual ModulationSource* getSource (int /*index*/) const { return nullptr; }
};

/** Makes new modulation sources of one or more kinds. */
class ModulationSourceFactory
{
public:
    virtual ~ModulationSourceFactory() = default;

    virtual int getNumKinds() const = 0;
    virtual juce::String getKindName (int kind) const = 0;
    virtual juce::String getKindIconName (int) const { return {}; }
};

/** The context object of one element: it holds the element's connections
    and decides whether a source may drive a target. */
class ModulationConnectionSource : public ModulationSourceProvider
{
public:
    ~ModulationConnectionSource() override = default;

    virtual bool canConnect (ModulationSource* source, ModulationTarget* target) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ModulationConnectionSource)
};
