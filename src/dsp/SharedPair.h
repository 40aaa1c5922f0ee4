#pragma once

#include "dsp/StereoPair.h"

/** Race-free access to a state pair that the audio thread and the message
    thread both touch (the strip's held gain reduction and peaks).

    Each lane is one 8-byte double, read, written or merged with a lock-free
    atomic operation, so neither thread ever waits for the other. The two
    lanes are not one atomic unit; nothing needs them to be. Updates are
    compare-and-swap loops that retry only while the other thread writes the
    same lane at that instant, so a merge never loses the other's write. */
namespace SharedPair
{
static_assert (__atomic_always_lock_free (sizeof (double), nullptr), "lanes must be lock-free");

inline double* lane (StereoPair& p, int index) noexcept { return reinterpret_cast<double*> (&p) + index; }

inline const double* lane (const StereoPair& p, int index) noexcept
{
    return reinterpret_cast<const double*> (&p) + index;
}

inline double loadLane (const StereoPair& p, int index) noexcept
{
    double v;
    __atomic_load (lane (p, index), &v, __ATOMIC_RELAXED);
    return v;
}

inline StereoPair load (const StereoPair& p) noexcept { return Pairs::fromLanes (loadLane (p, 0), loadLane (p, 1)); }

inline void store (StereoPair& p, StereoPair v) noexcept
{
    for (int index = 0; index < 2; ++index)
    {
        double x = v[index];
        __atomic_store (lane (p, index), &x, __ATOMIC_RELAXED);
    }
}

/** Replaces each lane x by f (x, index) atomically; f may run more than once. */
template <typename Function>
inline void update (StereoPair& p, Function&& f) noexcept
{
    for (int index = 0; index < 2; ++index)
    {
        double* target = lane (p, index);
        double expected;
        __atomic_load (target, &expected, __ATOMIC_RELAXED);

        for (;;)
        {
            double desired = f (expected, index);

            if (desired == expected)
                break; // nothing to change: spare the write

            if (__atomic_compare_exchange (target, &expected, &desired, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
                break;
        }
    }
}

/** p = min (p, v) per lane; p stays where v is not smaller. */
inline void mergeMin (StereoPair& p, StereoPair v) noexcept
{
    update (p, [v] (double x, int index) { return v[index] < x ? v[index] : x; });
}

/** p = max (p, v) per lane; p stays where v is not greater. */
inline void mergeMax (StereoPair& p, StereoPair v) noexcept
{
    update (p, [v] (double x, int index) { return x < v[index] ? v[index] : x; });
}
} // namespace SharedPair
