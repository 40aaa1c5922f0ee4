#include "model/LockOrder.h"

#include <atomic>

namespace
{
thread_local int processDepth = 0;
thread_local int stateDepth = 0;
std::atomic<int> violations { 0 };
} // namespace

bool LockOrder::holdsProcessLock() noexcept { return processDepth > 0; }
bool LockOrder::holdsStateLock() noexcept { return stateDepth > 0; }
int LockOrder::getViolations() noexcept { return violations.load(); }

ScopedProcessLock::ScopedProcessLock (const juce::CriticalSection& l) noexcept : lock (l)
{
    lock.enter();
    ++processDepth;
}

ScopedProcessLock::~ScopedProcessLock() noexcept
{
    --processDepth;
    lock.exit();
}

ScopedStateLock::ScopedStateLock (const juce::CriticalSection* l) noexcept : lock (l)
{
    if (lock == nullptr)
        return;

    if (processDepth > 0 && stateDepth == 0)
    {
        // The state lock inside the process lock: the reverse of the order.
        violations.fetch_add (1);
        jassertfalse;
    }

    lock->enter();
    ++stateDepth;
}

ScopedStateLock::~ScopedStateLock() noexcept
{
    if (lock == nullptr)
        return;

    --stateDepth;
    lock->exit();
}
