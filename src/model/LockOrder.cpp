/*
 * Implements the scoped locks, lock timing, giving way and the work probe. Per-thread depths
 * record what this thread holds through the scoped locks, and the state lock checks them to count
 * order faults. enterTelling counts waiters only when it has to block, and noteEntered records the
 * outermost lock and its depth. giveWay reads these to release that lock fully and retake it while
 * a waiter exists.
 */
#include "model/LockOrder.h"
#include "model/LockProbe.h"
#include "model/LockTiming.h"
#include "model/LockYield.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace
{
// Thread-local, so each depth is exact without atomics; each counts this thread's nested scoped
// holds of that kind.
thread_local int processDepth = 0;
thread_local int stateDepth = 0;
std::atomic<int> violations { 0 };

std::atomic<bool> timing { false };
thread_local long long waitedNanos = 0;
thread_local long long longestHoldNanos = 0;
thread_local long long holdStart = 0;

// Who waits for a process lock, how often one was entered from outside, and
// the lock this thread holds outermost with how deep it holds it (for
// giving way).
std::atomic<int> processWaiters { 0 };
// Bumped on every outermost entry by any thread; giveWay watches it change to learn that the
// waiter got in.
std::atomic<unsigned> processEntries { 0 };
std::atomic<long> givenWay { 0 };
thread_local const juce::CriticalSection* outermostLock = nullptr;
thread_local int outermostDepth = 0;
thread_local int otherLocksHeld = 0;
thread_local int innerLocksHeld = 0;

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

namespace
{
/** Enters the lock; a thread that has to wait says so, so that a holder
    that can give way does. */
void enterTelling (const juce::CriticalSection& lock) noexcept
{
    // The uncontended path skips the counter, so holders give way only to a thread that is
    // actually blocked.
    if (lock.tryEnter())
        return;

    processWaiters.fetch_add (1);
    lock.enter();
    processWaiters.fetch_sub (1);
}

void noteEntered (const juce::CriticalSection& lock) noexcept
{
    if (processDepth++ == 0)
    {
        outermostLock = &lock;
        processEntries.fetch_add (1);
    }

    // A process lock taken inside the outermost one counts separately. giveWay refuses while any
    // such lock is held, because releasing only the outermost lock would leave the other held.
    if (&lock == outermostLock)
        ++outermostDepth;
    else
        ++otherLocksHeld;
}

void noteLeaving (const juce::CriticalSection& lock) noexcept
{
    if (&lock == outermostLock)
        --outermostDepth;
    else
        --otherLocksHeld;

    if (--processDepth == 0)
        outermostLock = nullptr;
}

void closeHold() noexcept
{
    if (LockTiming::isEnabled() && holdStart != 0)
        longestHoldNanos = std::max (longestHoldNanos, nowNanos() - holdStart);

    holdStart = 0;
}
} // namespace

ScopedProcessLock::ScopedProcessLock (const juce::CriticalSection& l) noexcept : lock (l)
{
    if (! LockTiming::isEnabled())
    {
        enterTelling (lock);
        noteEntered (lock);
        return;
    }

    const auto start = nowNanos();
    enterTelling (lock);
    const auto entered = nowNanos();
    waitedNanos += entered - start;

    // Checked before noteEntered raises the depth, so only the outermost entry starts the hold
    // clock.
    if (processDepth == 0)
        holdStart = entered;

    noteEntered (lock);
}

ScopedProcessLock::~ScopedProcessLock() noexcept
{
    noteLeaving (lock);

    if (processDepth == 0)
        closeHold();

    lock.exit();
}

void LockYield::giveWay() noexcept
{
    auto* lock = outermostLock;

    if (lock == nullptr || otherLocksHeld > 0 || innerLocksHeld > 0 || outermostDepth <= 0 ||
        processWaiters.load() == 0)
        return;

    const auto depth = outermostDepth;
    const auto entries = processEntries.load();
    // The hold ends here for timing purposes; a new hold starts after the lock is retaken.
    closeHold();

    // Example: a thread holding the lock three deep exits three times to free it, then enters
    // three times so that its scoped locks can later release three levels.
    for (int i = 0; i < depth; ++i)
        lock->exit();

    // The waiter wakes and enters; until it has (or for a short while, when
    // it was waiting for another instance's lock), this thread stays out.
    for (int spin = 0; spin < 4096 && processEntries.load() == entries && processWaiters.load() > 0; ++spin)
        std::this_thread::yield();

    for (int i = 0; i < depth; ++i)
        lock->enter();

    givenWay.fetch_add (1, std::memory_order_relaxed);

    if (LockTiming::isEnabled())
        holdStart = nowNanos();
}

void LockYield::holdingInnerLock() noexcept { ++innerLocksHeld; }
void LockYield::releasedInnerLock() noexcept { --innerLocksHeld; }

long LockYield::timesGivenWay() noexcept { return givenWay.load(); }

ScopedStateLock::ScopedStateLock (const juce::CriticalSection* l) noexcept : lock (l)
{
    if (lock == nullptr)
        return;

    // stateDepth == 0 exempts re-entering a state lock that is already held, which is recursive
    // and no fault.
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
// One counter per Work value, indexed by the enum's value; the four counters match its four
// entries.
std::atomic<long> workUnderLock[4] {};
} // namespace

void LockProbe::note (Work work) noexcept
{
    if (processDepth > 0)
        workUnderLock[(int) work].fetch_add (1, std::memory_order_relaxed);
}

long LockProbe::count (Work work) noexcept { return workUnderLock[(int) work].load(); }
