#pragma once

#include <cstdint>

/** Two doubles held and computed together as one 16-byte aligned unit: all
    processing below the frame works on these. Lane 1 carries the first host
    channel (left), lane 0 the second (right).

    GCC/Clang vector extension: + - * / work lane-wise, a scalar operand is
    broadcast to both lanes, and p[0], p[1] address the lanes. */
using StereoPair = double __attribute__ ((vector_size (16)));

static_assert (sizeof (StereoPair) == 16 && alignof (StereoPair) == 16, "a pair is one 16-byte unit");

namespace Pairs
{
inline constexpr int leftLane = 1;  // first host channel
inline constexpr int rightLane = 0; // second host channel

/** A pair from its lanes, lane 0 first: for lane-wise arithmetic. */
inline StereoPair fromLanes (double lane0, double lane1) noexcept { return StereoPair { lane0, lane1 }; }
/** A pair from host channels, the first (left) first: it goes to lane 1. */
inline StereoPair fromChannels (double left, double right) noexcept { return StereoPair { right, left }; }
inline StereoPair splat (double v) noexcept { return StereoPair { v, v }; }
inline StereoPair zero() noexcept { return StereoPair { 0.0, 0.0 }; }
} // namespace Pairs
