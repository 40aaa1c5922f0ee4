#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** A beat of the process's one message-thread clock, every `periodMs`.

    Meters, the strip's gain-reduction read-out and the forwarding of host
    changes to views all need a regular call on the message thread. Given a
    timer each, every instance and every open meter woke the framework's
    timer thread and the message thread on a schedule of its own: a session
    with an instance on every channel woke them thousands of times a second,
    each wake a pair of thread switches, whether or not anything changed. All
    ticks running in the process are called in one pass of one shared timer
    instead, so the process wakes 25 times a second however many instances
    and views it holds; the timer runs only while some tick does.

    Start, stop and the calls happen on the message thread (as with the
    framework's Timer); a tick may start or stop any tick, itself included,
    from its function. */
class SharedTick
{
public:
    static constexpr int periodMs = 40;

    explicit SharedTick (std::function<void()> onTick);
    ~SharedTick();

    void start();
    void stop();
    bool isRunning() const;

    /** Ticks running in the process now (tests watch it). */
    static int getNumRunning();

private:
    class Clock;
    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE (SharedTick)
};
