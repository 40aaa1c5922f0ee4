#pragma once

/** Timing of the process lock, for the lock benchmark: how long a thread
    waited to enter it and how long it held it. Off unless switched on; when
    off, the scoped process lock reads one flag and nothing else. The clock
    is the steady clock (read without a system call where the C library
    offers it, as on Linux). */
namespace LockTiming
{
void setEnabled (bool on) noexcept;
bool isEnabled() noexcept;

/** Nanoseconds this thread spent waiting to enter the process lock since
    the last call; resets the sum. */
long long takeWaitNanos() noexcept;

/** The longest time this thread held the process lock (outermost holds
    only) since the last call; resets it. */
long long takeLongestHoldNanos() noexcept;
} // namespace LockTiming
