#pragma once

#include "dsp/StereoPair.h"

#include <cstdint>

/** The strip's colouring stage: adds an even-harmonic term, an odd-harmonic
    term and noise to each channel.

    - Even: K = sin t / sin 2t with t = x / 1000 is 1 / (2 cos t), about
      0.5 + t^2 / 4, so K carries the square of the signal. A one-pole
      tracker b (time constant 100/44100 s, about 70 Hz) follows its slowly
      varying part; the remainder, scaled and clipped to +-1, is the even
      term. The tracker starts at 0 while K rests at 0.5, so the term is
      multiplied by a ramp that rises from ~0 towards 1 over about a second
      after every reset, hiding that start-up step.
    - Odd: 0.0001 D x^3, a third harmonic of D A^3 / 40000 for a sine of
      amplitude A.
    - Noise: N u with u the chaotic generator's next value (uniform 0..1),
      one generator per channel, so the noise also adds an offset of N / 2.

    Real-time safe; four sines per frame. */
struct ColourKernel
{
    struct Settings
    {
        double even = 0.0;  // E, linear gain of "even"
        double odd = 0.0;   // D, linear gain of "odd"
        double noise = 0.0; // N, linear gain of "noise"
        double sampleRate = 44100.0;
    };

    /** The ramp's value after every reset (not 0: a tiny start that the
        per-frame rise then carries towards 1). */
    static constexpr double rampStart = 1.0e-25;

    /** Colours `frames` in place. `dcTracker` is the strip's state pair for
        b, `noiseState` the noise element's generator pair, `ramp` the
        strip's single ramp value for both channels. */
    static void process (StereoPair* frames, uint32_t numFrames, const Settings& settings, StereoPair& dcTracker,
                         StereoPair& noiseState, double& ramp) noexcept;

    /** process() as the exact scalar evaluation (four library sines per
        frame). process() uses it at SimdLevel::reference; elsewhere one
        vector kernel runs the frames, with the carrier from its series for
        audio levels (VectorKernels::colourFrames). The noise sequence is the
        same to the bit on every path. */
    static void processReference (StereoPair* frames, uint32_t numFrames, const Settings& settings,
                                  StereoPair& dcTracker, StereoPair& noiseState, double& ramp) noexcept;

    /** K = sin t / sin 2t, or 0.5 where sin 2t is exactly 0; t = x / 1000
        limited to -pi..pi. */
    static double evenCarrier (double x) noexcept;
};
