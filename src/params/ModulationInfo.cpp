/*
 * Holds an element's modulation context and merges other infos into it. The context is watched as
 * a change broadcaster, so every change of context moves the listener registration from the old
 * object to the new one, and the destructor clears everything so no registration outlives this
 * object.
 */
#include "params/ModulationInfo.h"

#include "params/ModulationConnectionSource.h"

ModulationInfo::~ModulationInfo() { clearInfo(); }

ModulationConnectionSource* ModulationInfo::getContext() const { return context.get(); }

void ModulationInfo::setContext (ModulationConnectionSource* newContext)
{
    // The old context is reached weakly, so one already deleted is simply skipped.
    if (auto* old = context.get())
        old->removeChangeListener (this);

    context = newContext;

    if (newContext != nullptr)
        newContext->addChangeListener (this);
}

void ModulationInfo::addInfo (ModulationInfo* other)
{
    if (other == nullptr || other == this)
        return;

    // The other's context replaces this one's even when it is null.
    setContext (other->getContext());

    for (auto* p : other->providers)
        providers.addIfNotAlreadyThere (p);

    for (auto* f : other->factories)
        factories.addIfNotAlreadyThere (f);
}

void ModulationInfo::removeInfo (ModulationInfo* other)
{
    if (other == nullptr || other == this)
        return;

    // The context is dropped only when the other one supplied it; providers and factories of the
    // other are removed either way.
    if (other->getContext() == getContext())
        setContext (nullptr);

    for (auto* p : other->providers)
        providers.removeAllInstancesOf (p);

    for (auto* f : other->factories)
        factories.removeAllInstancesOf (f);
}

void ModulationInfo::setInfo (ModulationInfo* other)
{
    clearInfo();
    addInfo (other);
}

void ModulationInfo::clearInfo()
{
    setContext (nullptr);
    providers.clear();
    factories.clear();
}
