/*
 * Checks the Kaiser design helpers: the I0 Bessel function against tabulated values within a
 * relative 3e-6, and a 97-tap windowed sinc. The sinc must be symmetric about tap 48, equal the
 * cutoff at the centre, sum to about 1, and have its taps match sin(pi c n) / (pi n) times the
 * window.
 */
#include "dsp/KaiserSinc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

TEST (KaiserSinc, BesselI0MatchesReferenceValues)
{
    struct Case
    {
        double x, i0;
    };

    // Reference values of the modified Bessel function I0.
    for (auto c : { Case { 0.0, 1.0 }, Case { 1.0, 1.2660658777520084 }, Case { 5.0, 27.239871823604449 },
                    Case { 10.0, 2815.7166284662544 } })
        EXPECT_NEAR (KaiserSinc::besselI0 (c.x), c.i0, 3.0e-6 * c.i0) << "x = " << c.x;
}

TEST (KaiserSinc, DesignIsAWindowedSincAroundTheMiddleTap)
{
    // The cutoff is relative to half the rate: 21500 / 44100 = 0.4875.
    const double c = 0.4875; // 21500 Hz at 88200 Hz
    const auto h = KaiserSinc::design (97, c, 10.0);
    ASSERT_EQ (h.size(), 97u);

    EXPECT_DOUBLE_EQ (h[48], c); // the window is 1 in the middle

    for (int i = 1; i <= 48; ++i)
        EXPECT_EQ (h[(size_t) (48 - i)], h[(size_t) (48 + i)]) << i;

    const auto w = KaiserSinc::window (97, 10.0);
    // The window's edge is I0(0) / I0(beta) = 1 / I0(10).
    EXPECT_DOUBLE_EQ (w.front(), 1.0 / KaiserSinc::besselI0 (10.0));
    EXPECT_DOUBLE_EQ (h[49], std::sin (M_PI * c) / M_PI * w[49]);
    EXPECT_DOUBLE_EQ (h[96], std::sin (48.0 * M_PI * c) / (48.0 * M_PI) * w[96]);

    EXPECT_NEAR (std::accumulate (h.begin(), h.end(), 0.0), 1.0, 1.0e-4); // unity gain at 0 Hz
}
