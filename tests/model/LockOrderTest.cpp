#include "model/LockOrder.h"
#include "model/LockYield.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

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

TEST (LockYield, AHolderLetsAWaitingThreadInAndHoldsAgainAsDeepAsBefore)
{
    juce::CriticalSection process;
    std::atomic<bool> entered { false };
    const auto heldHere = [&process]
    {
        return std::async (std::launch::async,
                           [&process]
                           {
                               const bool got = process.tryEnter();

                               if (got)
                                   process.exit();

                               return ! got;
                           })
            .get();
    };

    const ScopedProcessLock outer (process);
    auto inner = std::make_unique<ScopedProcessLock> (process);
    auto waiter = std::async (std::launch::async,
                              [&]
                              {
                                  const ScopedProcessLock p (process);
                                  entered = true;
                              });

    // Inside a lock the audio thread takes after the process lock, giving
    // way would deadlock: nothing happens however often it is asked.
    LockYield::holdingInnerLock();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (50);

    while (std::chrono::steady_clock::now() < until)
        LockYield::giveWay();

    EXPECT_FALSE (entered);
    LockYield::releasedInnerLock();

    const auto given = LockYield::timesGivenWay();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (! entered && std::chrono::steady_clock::now() < deadline)
        LockYield::giveWay();

    ASSERT_TRUE (entered);
    waiter.get();
    EXPECT_GT (LockYield::timesGivenWay(), given);

    // Both levels are held again: one released, the lock is still this
    // thread's; with nobody waiting, giving way changes nothing.
    EXPECT_TRUE (heldHere());
    inner.reset();
    LockYield::giveWay();
    EXPECT_TRUE (heldHere());
    EXPECT_TRUE (LockOrder::holdsProcessLock());
}
