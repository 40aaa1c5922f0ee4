#include "model/LockOrder.h"

#include <gtest/gtest.h>

TEST (LockOrder, OnlyTheStateLockInsideTheProcessLockIsAFault)
{
    juce::CriticalSection state, process;
    const auto before = LockOrder::getViolations();

    {
        const ScopedStateLock s (state);
        const ScopedProcessLock p (process);
        EXPECT_TRUE (LockOrder::holdsStateLock());
        EXPECT_TRUE (LockOrder::holdsProcessLock());

        // Taken again by a thread that holds it already: no new ordering.
        const ScopedStateLock again (state);
    }

    EXPECT_FALSE (LockOrder::holdsStateLock());
    EXPECT_FALSE (LockOrder::holdsProcessLock());
    EXPECT_EQ (LockOrder::getViolations(), before);

    // No state lock at all (a product without a frame) is no fault either.
    {
        const ScopedProcessLock p (process);
        const ScopedStateLock none (nullptr);
    }

    EXPECT_EQ (LockOrder::getViolations(), before);

#if ! JUCE_DEBUG // debug builds stop right here, as they should
    {
        const ScopedProcessLock p (process);
        const ScopedStateLock s (state);
    }

    EXPECT_EQ (LockOrder::getViolations(), before + 1);
#endif
}
