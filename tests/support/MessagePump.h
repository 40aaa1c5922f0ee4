#pragma once

// Runs the message loop for tests of timers, animations and asynchronous
// messages. The test program does not permit modal loops (nor does the
// plug-in), so the framework's own timed loop is not compiled in; this calls
// the platform's dispatch routine the framework's loop is made of.
//
// Tests wait for what they expect (runUntil, flushPosted), never for a
// fixed time: on a loaded machine a timer or a repaint may come late, and a
// deadline chosen to fit an idle machine fails there. The deadline is only
// a guard against a test that would otherwise hang.
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace MessagePump
{
/** How long a test waits for something that should happen at once or after
    a short timer: far beyond any timer of the product, so that only a
    condition that never comes true runs into it. */
constexpr int generousDeadlineMs = 10000;

/** Dispatches messages for the given time. */
inline void runFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Dispatches messages until the condition holds or the time is up;
    answers the condition. */
inline bool runUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition() && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

    return condition();
}

/** Dispatches until the condition holds, with the generous deadline. */
inline bool waitFor (const std::function<bool()>& condition) { return runUntil (condition, generousDeadlineMs); }

/** Dispatches every message posted before the call: a marker posted now
    arrives after them (the queue is first in, first out). Answers whether
    the marker came. For tests that check that something did not happen. */
inline bool flushPosted()
{
    auto arrived = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([arrived] { *arrived = true; });
    return waitFor ([arrived] { return *arrived; });
}

/** Dispatches until every timer due within the given time has fired: a
    timer of that interval started now fires after them (the framework's
    timer thread serves timers in order of due time). Answers whether it
    fired. Like flushPosted(), for tests that check that nothing happened. */
inline bool letTimersRun (int milliseconds)
{
    struct Marker : juce::Timer
    {
        void timerCallback() override
        {
            stopTimer();
            fired = true;
        }
        bool fired = false;
    } marker;

    marker.startTimer (milliseconds);
    return waitFor ([&marker] { return marker.fired; }) && flushPosted();
}
} // namespace MessagePump
