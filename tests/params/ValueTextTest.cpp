#include "params/ValueText.h"

#include <gtest/gtest.h>

#include <limits>

TEST (ValueText, FixedDecimalsRoundHalfAwayAndKeepTheSign)
{
    const auto inf = std::numeric_limits<double>::infinity();

    const struct
    {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        { 0.5, 2, "0.50" },
        { 0.125, 2, "0.13" }, // an exact tie goes up, unlike String (double, 2)
        { -0.125, 2, "-0.13" },
        { -0.004, 2, "-0.00" }, // negative numbers keep their sign even when they print as zero
        { 0.0, 3, "0.000" },
        { 0.0005, 3, "0.001" },
        { -1.5, 1, "-1.5" },
        { 123456.789, 3, "123456.789" },
        { 1.0e19, 2, "10000000000000000000.00" }, // beyond a 64-bit integer once scaled
        { 1.0e20, 2, "1e+20" },
        { -2.5e25, 3, "-2.5e+25" },
        { inf, 2, "inf" },
        { -inf, 2, "-inf" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ValueText::format (c.value, c.decimals), c.expected) << c.value << " with " << c.decimals;
}
