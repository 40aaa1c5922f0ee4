#pragma once

#include "dsp/StereoPair.h"

#include <cstdint>

/** One 2x stage of the polyphase IIR half-band filter, for both channels of a
    pair at once.

    The filter is 0.5 * (A(z^2) + z^-1 B(z^2)), where A and B are cascades of
    five first-order allpass sections; both paths run at the lower rate of the
    stage, so no sample is ever multiplied by an inserted zero. The pass band
    reaches almost a quarter of the higher rate. The paths are not linear phase:
    the cascade delays low frequencies by a few host frames and reports no
    latency for it.

    Upsampling: each lower-rate frame x gives the two frames A(x), B(x).
    Downsampling: each pair of higher-rate frames (x0, x1) gives
    0.5 * (A(x0) + B's previous output); B then takes x1. A block may end in
    the middle of a pair: the stage remembers which of the two comes next.

    No allocation, no locks: audio thread. */
struct HalfBandStage
{
    static constexpr int sectionsPerPath = 5;

    // A two-path half-band design: flat within 0.001 dB to 0.245 of the higher
    // rate, more than 85 dB down from 0.255 of it.
    static constexpr double pathACoefficients[sectionsPerPath] = { 0.0514576, 0.359787, 0.672548, 0.859088, 0.954021 };
    static constexpr double pathBCoefficients[sectionsPerPath] = { 0.186219, 0.529951, 0.781026, 0.914182, 0.985475 };

    /** One path: its own previous input and, per section, its previous output. */
    struct Path
    {
        StereoPair previousInput = Pairs::zero();
        StereoPair previousOutput[sectionsPerPath] = {};

        /** y = a * (s - y[-1]) + s[-1] per section; each section's output is
            the next one's input, so its previous input is the previous
            output of the section before it. */
        StereoPair process (StereoPair x, const double* coefficients) noexcept
        {
            auto sectionPreviousInput = previousInput;
            previousInput = x;

            for (int i = 0; i < sectionsPerPath; ++i)
            {
                const auto y = coefficients[i] * (x - previousOutput[i]) + sectionPreviousInput;
                sectionPreviousInput = previousOutput[i];
                previousOutput[i] = y;
                x = y;
            }

            return x;
        }

        StereoPair lastOutput() const noexcept { return previousOutput[sectionsPerPath - 1]; }
    };

    Path a, b;
    bool secondOfPairNext = false; // downsampling: the next input frame is x1

    void reset() noexcept { *this = HalfBandStage(); }

    /** Writes 2 * n frames to out (which must not overlap in). */
    void upsample (const StereoPair* in, uint32_t n, StereoPair* out) noexcept
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            const auto x = in[i];
            out[2 * i] = a.process (x, pathACoefficients);
            out[2 * i + 1] = b.process (x, pathBCoefficients);
        }
    }

    /** Writes one frame per first frame of a pair and answers the count. out
        may be in itself: each output frame lands at or before the frame it
        was computed from. */
    uint32_t downsample (const StereoPair* in, uint32_t n, StereoPair* out) noexcept
    {
        if (n == 0)
            return 0;

        uint32_t i = 0, written = 0;

        if (secondOfPairNext)
        {
            b.process (in[0], pathBCoefficients);
            i = 1;
        }

        for (; i + 1 < n; i += 2)
        {
            const auto x0 = in[i];
            const auto x1 = in[i + 1];
            out[written++] = 0.5 * (a.process (x0, pathACoefficients) + b.lastOutput());
            b.process (x1, pathBCoefficients);
        }

        secondOfPairNext = i < n;

        if (secondOfPairNext)
            out[written++] = 0.5 * (a.process (in[i], pathACoefficients) + b.lastOutput());

        return written;
    }
};
