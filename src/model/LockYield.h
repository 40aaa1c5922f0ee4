#pragma once

/** Long edits (a preset, a stored state, many steps of the history) are
    applied one value at a time under the process lock. Between two values
    the edit may call giveWay(): when another thread (the host's audio
    thread) is waiting for the process lock, the calling thread lets go of
    it entirely, lets the waiter in, and takes it back as deep as it held
    it. So the audio thread waits for one value's work at most, not for the
    whole edit, and may process a block between two values of it, as it
    would between two automated values.

    Nothing happens when no thread waits, when the caller does not hold the
    process lock, or holds another lock of that kind inside it. */
namespace LockYield
{
void giveWay() noexcept;

/** A thread holding a lock that the audio thread takes inside the process
    lock must not give way: the waiter would get the process lock and then
    wait for that lock, while this thread waits for the process lock. Such
    locks say so while they are held. */
void holdingInnerLock() noexcept;
void releasedInnerLock() noexcept;

/** How many times a holder let a waiting thread in (for tests). */
long timesGivenWay() noexcept;
} // namespace LockYield
