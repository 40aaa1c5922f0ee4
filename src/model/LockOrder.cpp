#include "model/LockOrder.h"
#include "model/LockProbe.h"
#include "model/LockTiming.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

namespace
{
thread_local int processDepth = 0;
thread_local int stateDepth = 0;
std::atomic<int> violations { 0 };

std::atomic<bool> timing { false };
thread_local long long waitedNanos = 0;
thread_local long long longestHoldNanos = 0;
thread_local long long holdStart = 0;

long long nowNanos() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void LockTiming::setEnabled (bool on) noexcept { timing = on; }
bool LockTiming::isEnabled() noexcept { return timing.load (std::memory_order_relaxed); }

long long LockTiming::takeWaitNanos() noexcept { return std::exchange (waitedNanos, 0); }
long long LockTiming::takeLongestHoldNanos() noexcept { return std::exchange (longestHoldNanos, 0); }

bool LockOrder::holdsProcessLock() noexcept { return processDepth > 0; }
bool LockOrder::holdsStateLock() noexcept { return stateDepth > 0; }
int LockOrder::getViolations() noexcept { return violations.load(); }

ScopedProcessLock::ScopedProcessLock (const juce::CriticalSection& l) noexcept : lock (l)
{
    if (! LockTiming::isEnabled())
    {
        lock.enter();
        ++processDepth;
        return;
    }

    const auto start = nowNanos();
    lock.enter();
    const auto entered = nowNanos();
    waitedNanos += entered - start;

    if (processDepth++ == 0)
        holdStart = entered;
}

ScopedProcessLock::~ScopedProcessLock() noexcept
{
    if (--processDepth == 0 && LockTiming::isEnabled() && holdStart != 0)
    {
        longestHoldNanos = std::max (longestHoldNanos, nowNanos() - holdStart);
        holdStart = 0;
    }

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

namespace
{
std::atomic<long> workUnderLock[4] {};
} // namespace

void LockProbe::note (Work work) noexcept
{
    if (processDepth > 0)
        workUnderLock[(int) work].fetch_add (1, std::memory_order_relaxed);
}

long LockProbe::count (Work work) noexcept { return workUnderLock[(int) work].load(); }
