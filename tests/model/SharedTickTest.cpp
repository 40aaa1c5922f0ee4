// Periodic message-thread work of every instance and view runs on one
// shared beat: the ticks running are called together in one pass, the
// clock runs only while some tick does, and a tick stopped by another
// within a pass is not called after it.
#include "model/SharedTick.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

TEST (SharedTick, RunningTicksAreCalledTogetherAndAStoppedOneNoMore)
{
    const auto before = SharedTick::getNumRunning();
    int a = 0, b = 0, c = 0;
    std::unique_ptr<SharedTick> second;
    SharedTick first ([&] { ++a; });
    second = std::make_unique<SharedTick> ([&] { ++b; });
    SharedTick third (
        [&]
        {
            // The third stops the second (which runs before it
            // in a pass) and itself after five beats.
            if (++c == 5)
                second->stop();

            if (c == 8)
                third.stop();
        });

    first.start();
    second->start();
    third.start();
    second->start(); // starting twice runs it once
    EXPECT_EQ (SharedTick::getNumRunning(), before + 3);

    ASSERT_TRUE (MessagePump::runUntil ([&] { return c >= 8; }, 5000));
    MessagePump::runFor (3 * SharedTick::periodMs);

    // One pass per beat: the first ran in every pass the third did, and
    // on after the third stopped; the second only in the first five.
    EXPECT_EQ (c, 8);
    EXPECT_GT (a, c);
    EXPECT_EQ (b, 5);
    EXPECT_FALSE (second->isRunning());
    EXPECT_FALSE (third.isRunning());
    EXPECT_TRUE (first.isRunning());

    // A tick that goes away stops; with none left the clock is idle.
    second.reset();
    first.stop();
    EXPECT_EQ (SharedTick::getNumRunning(), before);
    const auto calls = a;
    MessagePump::runFor (3 * SharedTick::periodMs);
    EXPECT_EQ (a, calls);
}
