#pragma once

// Runs the message loop for a while, for tests of timers, animations and
// asynchronous messages. The test program does not permit modal loops (nor
// does the plug-in), so the framework's own timed loop is not compiled in;
// this calls the platform's dispatch routine the framework's loop is made of.
#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace MessagePump
{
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
} // namespace MessagePump
