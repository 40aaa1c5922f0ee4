#pragma once

#include <juce_core/juce_core.h>

/** The two locks of an instance and the one order they are taken in.

    The state lock guards what the state document reads (preset, default
    state and skin loads, restores); the process lock is held by the audio
    thread for every block and by every edit. A thread that needs both takes
    the state lock first. Taking the state lock while holding only the
    process lock is the order fault that can deadlock against a host saving
    on its own thread: the scoped locks below notice it on every thread
    (the count is kept in every build, debug builds also assert).

    Both are recursive: taking a lock this thread already holds is no fault. */
namespace LockOrder
{
/** Whether this thread holds the process lock through a ScopedProcessLock. */
bool holdsProcessLock() noexcept;
/** Whether this thread holds a state lock through a ScopedStateLock. */
bool holdsStateLock() noexcept;
/** Order faults seen in this process so far. */
int getViolations() noexcept;
} // namespace LockOrder

/** Holds the process lock for its lifetime. Allocates nothing and makes no
    system call of its own: the audio thread uses it too. */
class ScopedProcessLock
{
public:
    explicit ScopedProcessLock (const juce::CriticalSection& lock) noexcept;
    ~ScopedProcessLock() noexcept;

private:
    const juce::CriticalSection& lock;

    JUCE_DECLARE_NON_COPYABLE (ScopedProcessLock)
};

/** Holds the state lock, when there is one, for its lifetime. */
class ScopedStateLock
{
public:
    explicit ScopedStateLock (const juce::CriticalSection* lock) noexcept;
    explicit ScopedStateLock (const juce::CriticalSection& l) noexcept : ScopedStateLock (&l) {}
    ~ScopedStateLock() noexcept;

private:
    const juce::CriticalSection* lock;

    JUCE_DECLARE_NON_COPYABLE (ScopedStateLock)
};
