#pragma once

#include <juce_events/juce_events.h>

class ModulationConnectionSource;
class ModulationSourceProvider;
class ModulationSourceFactory;

/** The modulation context an effect element hands to its targets: the
    object holding its connections, the providers of existing sources and the
    factories of new ones. Nothing in this product defines a source, so the
    lists stay empty, but the rules that read files and build menus run on
    them as they are. */
class ModulationInfo : public virtual juce::ChangeListener
{
public:
    ~ModulationInfo() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    /** Takes over the other's context, listens to it and appends its
        providers and factories. */
    virtual void addInfo (ModulationInfo* other);
    virtual void removeInfo (ModulationInfo* other);
    /** Clears, then adds. */
    virtual void setInfo (ModulationInfo* other);

    ModulationConnectionSource* getContext() const;
    const juce::Array<ModulationSourceProvider*>& getProviders() const noexcept { return providers; }
    const juce::Array<ModulationSourceFactory*>& getSourceFactories() const noexcept { return factories; }

    void setContext (ModulationConnectionSource* newContext);
    void addProvider (ModulationSourceProvider* provider) { providers.addIfNotAlreadyThere (provider); }
    void addSourceFactory (ModulationSourceFactory* factory) { factories.addIfNotAlreadyThere (factory); }

protected:
    void clearInfo();

private:
    juce::WeakReference<ModulationConnectionSource> context;
    juce::Array<ModulationSourceProvider*> providers;
    juce::Array<ModulationSourceFactory*> factories;
};
