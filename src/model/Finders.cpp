/*
 * Walks up the component tree to reach the model objects behind an editor component. findAbove
 * does the walk using dynamic_cast. Each finder then turns a miss into its fallback: the
 * process-wide lock, a null history, or the default parameter group.
 */
#include "model/Finders.h"

#include "model/HistorySource.h"
#include "model/LockSource.h"
#include "model/ParameterGroup.h"
#include "model/ZELKHistory.h"

namespace
{
template <class Interface>
Interface* findAbove (const juce::Component* component)
{
    // The walk starts at the parent, so the component itself never counts; a null component yields
    // null at once.
    for (auto* c = component != nullptr ? component->getParentComponent() : nullptr; c != nullptr;
         c = c->getParentComponent())
        if (auto* found = dynamic_cast<Interface*> (c))
            return found;

    return nullptr;
}
} // namespace

juce::CriticalSection& getFallbackLock()
{
    // Function-local static, built on first call and shared by every caller that has no LockSource
    // above it.
    static juce::CriticalSection lock;
    return lock;
}

juce::CriticalSection& findLockSource (const juce::Component* component)
{
    if (auto* source = findAbove<LockSource> (component))
        return source->getLock();

    return getFallbackLock();
}

ZELKHistory* findHistory (const juce::Component* component)
{
    if (auto* source = findAbove<HistorySource> (component))
        return source->getHistory();

    return nullptr;
}

ParameterGroup& findParameterGroup (const juce::Component* component)
{
    if (auto* group = findAbove<ParameterGroup> (component))
        return *group;

    return ParameterGroup::getDefault();
}

ZELKHistory* beginTransaction (const juce::String& name, const juce::Component* component)
{
    auto* history = findHistory (component);

    // Without a history no transaction starts and the caller gets null to test.
    if (history != nullptr)
        history->beginNewTransaction (name);

    return history;
}
