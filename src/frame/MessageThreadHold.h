#pragma once

#include <juce_events/juce_events.h>

#include <memory>

/** Hosts create and destroy instances on threads of their own (an LV2 host
    re-instantiating a plug-in on its worker thread, say) while the plug-in's
    own message thread goes on running the instance's timers, asynchronous
    updaters and change messages. A timer callback or a change message that
    runs while the instance is half built or half torn down walks listener
    lists that are being changed and objects that are being freed.

    So an instance is built and torn down holding the message manager's lock:
    while it is held the message thread runs nothing, and every timer,
    updater and broadcaster of the instance cancels what it has pending as
    it is destroyed, so nothing of the instance runs afterwards. On the
    message thread itself (or where no message manager exists) holding it is
    free.

    The frame inherits this as its first virtual base: destroyed last, it
    lets the lock taken at the start of the most derived destructor cover
    the whole teardown, base classes included. */
class MessageThreadHold
{
public:
    /** Takes the message manager's lock for this thread, unless it is the
        message thread, already holds it, or there is no message manager.
        Holding again is harmless. */
    void holdMessageThread();

    /** Hands the lock back (nothing when it was not taken here). */
    void releaseMessageThread() noexcept { lock.reset(); }

    MessageThreadHold() = default;
    virtual ~MessageThreadHold() = default;

private:
    std::unique_ptr<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHold)
};

/** The message thread held for the current scope, for building an instance. */
class ScopedMessageThreadHold
{
public:
    ScopedMessageThreadHold() { hold.holdMessageThread(); }

private:
    MessageThreadHold hold;
};
