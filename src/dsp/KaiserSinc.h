#pragma once

#include <vector>

/** Design of the linear-phase resampling filter: an ideal low pass (a sinc)
    shaped by a Kaiser window. Message thread (it allocates and evaluates
    sines and Bessel series); never called on the block path. */
namespace KaiserSinc
{
/** The modified Bessel function of the first kind, order 0, summed as its
    power series: terms are added while one still exceeds a millionth of
    the running sum. */
double besselI0 (double x);

/** The Kaiser window of `taps` points with shape `beta`. */
std::vector<double> window (int taps, double beta);

/** `taps` (odd) coefficients of a low pass whose cut-off is
    `cutoff` = 2 * cut-off frequency / sample rate (1 = Nyquist):
    h[M] = cutoff and h[M +- i] = sin (pi i cutoff) / (pi i) with
    M = (taps - 1) / 2, times the Kaiser window. The sum of the taps (the
    gain at 0 Hz) is close to 1. */
std::vector<double> design (int taps, double cutoff, double beta);
} // namespace KaiserSinc
