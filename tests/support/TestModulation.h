/*
 * Modulation test types: a context owns its sources and reports them by index, each source makes
 * connections to any target unless set to refuse, connections carry an amount through XML, and the
 * factory makes sources of two kinds by adding them to its context, so they belong to that
 * context.
 */
#pragma once

#include "model/ZELKHistory.h"
#include "params/ModulationConnectionSource.h"
#include "params/ModulationSource.h"
#include "params/ModulationSourceFactory.h"
#include "params/ModulationTarget.h"

/* Stand-ins for the modulation sources this product does not have, so the
   target-side rules can be exercised: a source, its connection kind, a
   context that is also the provider of its sources, and a factory. */

class TestConnection : public ModulationConnection
{
public:
    using ModulationConnection::ModulationConnection;

    std::unique_ptr<juce::XmlElement> createXml (int flags) override
    {
        /* The base element is written first, then the amount is added to it as an attribute. */
        auto element = ModulationConnection::createXml (flags);
        element->setAttribute ("amount", amount);
        return element;
    }

    void readXml (const juce::XmlElement& element, int) override
    {
        /* Without an amount attribute the current value stays, 0.5 on a new connection. */
        amount = element.getDoubleAttribute ("amount", amount);
    }

    double amount = 0.5;
};

class TestSource : public ModulationSource
{
public:
    explicit TestSource (const juce::String& name) { setName (name); }

    juce::String getIconName() const override { return "wave"; }

    std::unique_ptr<ModulationConnection> createConnection (ModulationTarget* target, int index) override
    {
        /* Returning no connection is how a source turns a connection down. */
        if (refuses)
            return nullptr;

        return std::make_unique<TestConnection> (this, target, index);
    }

    bool refuses = false;
};

class TestContext : public ModulationConnectionSource
{
public:
    explicit TestContext (const juce::String& name, int numSources = 0) : providerName (name)
    {
        for (int i = 0; i < numSources; ++i)
            addSource (name + " " + juce::String (i + 1));
    }

    /* The context owns each added source; the pointer returned stays valid while the context
       lives. */
    TestSource* addSource (const juce::String& name) { return sources.add (new TestSource (name)); }

    juce::String getProviderName() const override { return providerName; }
    int getNumSources() const override { return sources.size(); }
    /* OwnedArray answers nullptr for an index out of range. */
    ModulationSource* getSource (int index) const override { return sources[index]; }

    ModulationSource* createSourceFromXml (const juce::XmlElement& element) override
    {
        /* A new source is added for each element read, even when its name repeats an existing one. */
        return addSource (element.getStringAttribute ("name"));
    }

    bool canConnect (ModulationSource* source, ModulationTarget*) override { return ! blocked.contains (source); }

    juce::String providerName;
    juce::OwnedArray<TestSource> sources;
    juce::Array<ModulationSource*> blocked;
};

class TestSourceFactory : public ModulationSourceFactory
{
public:
    explicit TestSourceFactory (TestContext& home) : context (home) {}

    int getNumKinds() const override { return 2; }
    /* Any kind other than 0 is named "noise". */
    juce::String getKindName (int kind) const override { return kind == 0 ? "sine" : "noise"; }

    ModulationSource* createSource (int kind, ZELKHistory*) override
    {
        auto* source = context.addSource ("new " + getKindName (kind));
        source->refuses = madeSourcesRefuse;
        return source;
    }

    TestContext& context;
    bool madeSourcesRefuse = false;
};
