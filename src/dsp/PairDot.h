#pragma once

#include "dsp/StereoPair.h"

#include <cstdint>

namespace Pairs
{
/** Sum of c[i] * x[i] for i < n: one real coefficient per pair, both lanes at
    once. Four running sums shorten the dependency chain of the additions;
    the order of the additions depends only on n, so the same window always
    gives the same bits. */
inline StereoPair dot (const double* c, const StereoPair* x, uint32_t n) noexcept
{
    StereoPair s0 = zero(), s1 = zero(), s2 = zero(), s3 = zero();
    uint32_t i = 0;

    for (; i + 4 <= n; i += 4)
    {
        s0 += c[i] * x[i];
        s1 += c[i + 1] * x[i + 1];
        s2 += c[i + 2] * x[i + 2];
        s3 += c[i + 3] * x[i + 3];
    }

    for (; i < n; ++i)
        s0 += c[i] * x[i];

    return (s0 + s1) + (s2 + s3);
}
} // namespace Pairs
