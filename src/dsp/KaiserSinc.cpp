/*
 * Computes the Kaiser window and the windowed-sinc low pass declared in KaiserSinc.h.
 */
#include "dsp/KaiserSinc.h"

#include <cmath>

namespace KaiserSinc
{
double besselI0 (double x)
{
    // I0(x) = sum over k of ((x/2)^k / k!)^2; each term is the previous one
    // times (x/2)^2 / k^2.
    const auto quarterSquare = 0.25 * x * x;
    double sum = 1.0, term = 1.0;

    for (int k = 1;; ++k)
    {
        term *= quarterSquare / ((double) k * (double) k);

        if (term <= 1.0e-6 * sum)
            break;

        sum += term;
    }

    return sum;
}

std::vector<double> window (int taps, double beta)
{
    std::vector<double> w ((size_t) std::max (taps, 0), 1.0);

    // Fewer than two points leave an all-ones window (empty for taps <= 0), which avoids a
    // division by middle = 0.
    if (taps < 2)
        return w;

    const auto middle = 0.5 * (taps - 1);
    const auto norm = 1.0 / besselI0 (beta);

    for (int j = 0; j < taps; ++j)
    {
        const auto r = (j - middle) / middle;
        // r runs from -1 to 1, and the max keeps rounding from going below zero at the ends. norm
        // gives 1 at r = 0 and 1 / I0(beta) at the ends.
        w[(size_t) j] = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) * norm;
    }

    return w;
}

std::vector<double> design (int taps, double cutoff, double beta)
{
    auto h = window (taps, beta);

    if (taps < 1)
        return h;

    const int middle = (taps - 1) / 2;
    // cutoff is the limit of sin (pi i cutoff) / (pi i) as i goes to 0.
    h[(size_t) middle] *= cutoff;

    for (int i = 1; i <= middle; ++i)
    {
        const auto x = M_PI * i;
        const auto sinc = std::sin (x * cutoff) / x;
        h[(size_t) (middle - i)] *= sinc;
        h[(size_t) (middle + i)] *= sinc;
    }

    return h;
}
} // namespace KaiserSinc
