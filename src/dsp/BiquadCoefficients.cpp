/*
 * Turns a filter type, angular frequency, quality and amplitude into one biquad's normalised
 * coefficients. Shared terms are computed once, each of the seven cases fills the six raw
 * coefficients, and a common tail divides by a0 so that processBiquad's loop never needs it.
 */
#include "dsp/BiquadCoefficients.h"

#include <cmath>

bool BiquadCoefficients::compute (int type, double w0, double q, double A, BiquadCoefficients& out) noexcept
{
    const double cs = std::cos (w0);
    const double sn = std::sin (w0);
    // Sets the bandwidth: at q = 0.7071 and w0 = pi / 2, sin w0 = 1, so alpha = 0.7071.
    const double alpha = sn / (2.0 * q);
    // Used only by the shelves; with q = sqrt 2 at w0 = pi / 2, beta is about 1.414.
    const double beta = q * sn;

    double b0, b1, b2, a0, a1, a2;

    switch (type)
    {
        case peak:
            b0 = 1.0 + alpha * A;
            b1 = -2.0 * cs;
            b2 = 1.0 - alpha * A;
            a0 = 1.0 + alpha / A;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha / A;
            break;
        case lowShelf:
            b0 = A * ((A + 1.0) - (A - 1.0) * cs + beta);
            b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cs);
            b2 = A * ((A + 1.0) - (A - 1.0) * cs - beta);
            a0 = (A + 1.0) + (A - 1.0) * cs + beta;
            a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cs);
            a2 = (A + 1.0) + (A - 1.0) * cs - beta;
            break;
        case highShelf:
            b0 = A * ((A + 1.0) + (A - 1.0) * cs + beta);
            b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cs);
            b2 = A * ((A + 1.0) + (A - 1.0) * cs - beta);
            a0 = (A + 1.0) - (A - 1.0) * cs + beta;
            a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cs);
            a2 = (A + 1.0) - (A - 1.0) * cs - beta;
            break;
        case bandPass:
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;
        case lowPass:
            b0 = (1.0 - cs) / 2.0;
            b1 = 1.0 - cs;
            b2 = (1.0 - cs) / 2.0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;
        case highPass:
            b0 = (1.0 + cs) / 2.0;
            b1 = -(1.0 + cs);
            b2 = (1.0 + cs) / 2.0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;
        case notch:
            b0 = 1.0;
            b1 = -2.0 * cs;
            b2 = 1.0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;
        default:
            // Returns before writing, so `out` keeps its previous coefficients.
            return false;
    }

    // Example, low pass at w0 = pi / 2 and q = 0.7071: cs = 0, alpha = 0.7071, raw b0 = 0.5 and a0
    // = 1.7071, so the stored b0 is about 0.293.
    out.b0 = b0 / a0;
    out.b1 = b1 / a0;
    out.b2 = b2 / a0;
    out.a1 = a1 / a0;
    out.a2 = a2 / a0;
    return true;
}
