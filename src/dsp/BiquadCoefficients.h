#pragma once

#include "dsp/StereoPair.h"

#include <cstdint>

/** The five normalised coefficients of one biquad (a0 divided out). */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    enum Type
    {
        peak = 0,
        lowShelf,
        highShelf,
        bandPass,
        lowPass,
        highPass,
        notch,
        numTypes
    };

    /** The equaliser's filter of the given type at angular frequency w0
        (2 pi f / rate), quality q and amplitude A = 10^(dB / 40).

        The shelves use beta = q * sin w0 with q = sqrt 2 chosen by the caller,
        instead of the textbook 2 sqrt(A) alpha: their slope stays fixed
        whatever the gain or width. Answers false, leaving `out` alone, for a
        type outside 0..6. */
    static bool compute (int type, double w0, double q, double amplitude, BiquadCoefficients& out) noexcept;
};

/** Direct form I on stereo pairs, both channels with the same coefficients.
    state[0] = x1, state[1] = x2, state[2] = y1, state[3] = y2. */
inline void processBiquad (StereoPair* frames, uint32_t numFrames, const BiquadCoefficients& c,
                           StereoPair* state) noexcept
{
    StereoPair x1 = state[0], x2 = state[1], y1 = state[2], y2 = state[3];

    for (uint32_t i = 0; i < numFrames; ++i)
    {
        const StereoPair x = frames[i];
        const StereoPair y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        frames[i] = y;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }

    state[0] = x1;
    state[1] = x2;
    state[2] = y1;
    state[3] = y2;
}
