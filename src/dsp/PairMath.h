#pragma once

#include "dsp/StereoPair.h"

#include <cmath>

/** Lane-wise helpers for the strip's kernels. The transcendental functions
    have no pair form, so `map` evaluates them once per lane; the rest is
    plain pair arithmetic. */
namespace Pairs
{
inline StereoPair abs (StereoPair p) noexcept { return fromLanes (std::abs (p[0]), std::abs (p[1])); }

/** Lane-wise minimum; where the lanes compare equal (or unordered) the first operand stays. */
inline StereoPair min (StereoPair a, StereoPair b) noexcept
{
    return fromLanes (b[0] < a[0] ? b[0] : a[0], b[1] < a[1] ? b[1] : a[1]);
}

/** Lane-wise maximum; where the lanes compare equal (or unordered) the first operand stays. */
inline StereoPair max (StereoPair a, StereoPair b) noexcept
{
    return fromLanes (a[0] < b[0] ? b[0] : a[0], a[1] < b[1] ? b[1] : a[1]);
}

inline StereoPair clamp (StereoPair p, double lowest, double highest) noexcept
{
    return min (max (p, splat (lowest)), splat (highest));
}

template <typename Function>
inline StereoPair map (StereoPair p, Function&& f) noexcept
{
    return fromLanes (f (p[0]), f (p[1]));
}
} // namespace Pairs
