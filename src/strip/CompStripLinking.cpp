// The process-wide registry of strips and the links between instances:
// the "master" choice, the referenced instance and the identities read
// from a state. Message-thread work (and state reads on the host's
// thread); blocks never take the registry lock.
#include "strip/CompStrip.h"

#include "model/XmlText.h"

juce::Array<CompStrip*>& CompStrip::registry()
{
    static juce::Array<CompStrip*> instances;
    return instances;
}

juce::CriticalSection& CompStrip::getRegistryLock()
{
    // One recursive lock for the whole process: it guards the registry and
    // every strip's referenced instance.
    static juce::CriticalSection lock;
    return lock;
}

void CompStrip::registerInstance()
{
    const juce::ScopedLock sl (getRegistryLock());
    referencedId = instanceId;
    registry().add (this);

    for (auto* instance : registry())
        instance->relinkInstances();
}

void CompStrip::unregisterInstance()
{
    const juce::ScopedLock sl (getRegistryLock());
    registry().removeAllInstancesOf (this);

    for (auto* instance : registry())
        instance->relinkInstances();
}

void CompStrip::readInstanceIds (const juce::XmlElement& element)
{
    const juce::ScopedLock sl (getRegistryLock());

    if (element.hasAttribute ("instance_id"))
        instanceId = XmlText::parseUuid (element.getStringAttribute ("instance_id"));

    // A copied state must not give two live instances one identity.
    const auto& instances = registry();

    for (int i = instances.size(); --i >= 0;)
        if (instances[i] != this && instances[i]->instanceId == instanceId)
            instanceId = juce::Uuid();

    if (element.hasAttribute ("referenced_id"))
        referencedId = XmlText::parseUuid (element.getStringAttribute ("referenced_id"));

    for (auto* instance : instances)
        instance->relinkInstances();
}

juce::Array<CompStrip*> CompStrip::getRegisteredInstances()
{
    const juce::ScopedLock sl (getRegistryLock());
    return registry();
}

CompStrip* CompStrip::getReferencedInstance() const
{
    const juce::ScopedLock sl (getRegistryLock());
    return referencedInstance;
}

void CompStrip::relinkInstances()
{
    const juce::ScopedLock sl (getRegistryLock());

    referencedInstance = nullptr;
    masterChoice.setSelectedTag (0);
    masterChoice.clearOptions();

    for (auto* instance : registry())
    {
        if (instance->instanceId == referencedId)
        {
            referencedInstance = instance;
            masterChoice.setSelectedTag ((juce::int64) (juce::pointer_sized_int) instance);
        }

        masterChoice.addOption (new ParameterOption ({}, this, (juce::int64) (juce::pointer_sized_int) instance, -1.0));
    }

    if (referencedInstance == nullptr)
        referencedInstance = this;

    linked.store (true, std::memory_order_release);

    sendChangeMessage();
}

bool CompStrip::optionChosen (Parameter*, ParameterOption* option)
{
    if (option == nullptr)
        return true;

    const juce::ScopedLock sl (getRegistryLock());

    for (auto* instance : registry())
    {
        if ((juce::int64) (juce::pointer_sized_int) instance == option->getTag())
        {
            referencedId = instance->instanceId;
            break;
        }
    }

    relinkInstances();
    return true;
}
