#pragma once

#include "dsp/BiquadCoefficients.h"
#include "dsp/StereoPair.h"
#include "dsp/VectorKernels.h"

#include <cstdint>

/** The strip's feed-forward compressor on stereo pairs, without the
    framework: plain parameter values in, block constants out, then one call
    per block over the working buffer and its side-chain copy.

    Signal flow per frame: the side chain's rectified level (the louder
    channel for both when linked) feeds a 1/3 ms mean-square detector; its
    root over the threshold goes through a hardness-controlled soft knee to a
    level above threshold in dB; an attack/release envelope smooths that
    level; the ratio turns it into a gain reduction; the compressed path gets
    the makeup gain and is mixed with the dry path.

    Time constants are per-sample coefficients designed at 88200 Hz and
    scaled by 88200 / rate. At short attacks below 88200 Hz that scaling
    pushes the attack step past 1, which would make the envelope overshoot
    (and diverge below 44100 Hz); the step is limited to 1, so at worst the
    envelope follows the level at once.

    Everything here is real-time safe: no allocation, no locks. */
struct CompressorKernel
{
    /** The parameters as the strip reads them once per block. */
    struct Parameters
    {
        double threshold = 1.0; // linear gain of the threshold in dB
        double ratio = 0.0;     // 1 - 1/R for a ratio R:1, 0..1
        double hardness = 0.75; // knee hardness, 0..1
        double attack = 0.0;    // 0..1
        double release = 0.3;   // 0..1
        double makeup = 1.0;    // linear gain of the compressed path
        double mix = 1.0;       // share of the compressed path, 0..1
        bool linked = true;     // one detector level for both channels (L/R mode)
    };

    /** Block constants derived from the parameters and the processing rate. */
    struct Settings
    {
        double threshold = 1.0;
        double ratio = 0.0;
        double makeup = 1.0;
        double mix = 1.0;
        double attackFactor = 0.0;        // gA = 1 - kA, kA limited to 1
        double releaseFactor = 1.0;       // gR = 1 - kR
        double kneePower = 1.0;           // P = (1 + hardness)^10
        double inverseKneePower = 1.0;    // 1 / P
        double detectorCoefficient = 0.0; // C
        bool linked = true;
    };

    static Settings makeSettings (const Parameters& parameters, double sampleRate, double detectorCoefficient) noexcept;

    /** The detector's one-pole coefficient for a 1/3 ms time constant. */
    static double detectorCoefficientFor (double sampleRate) noexcept;

    /** kA, the attack step per sample, limited to at most 1. */
    static double attackStep (double attack, double sampleRate) noexcept;

    /** kR, the release step per sample. */
    static double releaseStep (double release, double sampleRate) noexcept;

    /** P = (1 + hardness)^10, from 1 (softest) to 1024. */
    static double kneePower (double hardness) noexcept;

    /** Y = O + 1 - tanh (O^P)^(1/P): about 1 below the threshold (O << 1),
        about O above it, bending at O = 1 the sharper the larger P. */
    static double softKnee (double level, double power, double inversePower) noexcept;

    /** The time, in ms, that a step of `step` per sample takes to bring a
        unit jump of 12 within 0.1 of its target: counts the frames of
        s <- s (1 - step) + 12 step from 0 until s reaches 11.9. Costs one
        loop pass per frame counted (about 476000 at 44.1 kHz for the
        longest release); answers infinity for a step that never gets there. */
    static double settlingTimeMs (double step, double sampleRate) noexcept;

    static double attackTimeMs (double attack, double sampleRate) noexcept
    {
        return settlingTimeMs (attackStep (attack, sampleRate), sampleRate);
    }

    static double releaseTimeMs (double release, double sampleRate) noexcept
    {
        return settlingTimeMs (releaseStep (release, sampleRate), sampleRate);
    }

    /** Compresses `work` in place, detecting on `sidechain` (the caller's
        high-passed copy of `work`), over `numFrames` frames.

        `statePairs` is the strip's array of six pairs (StripState): the mean
        square and the envelope are read and written plainly (audio thread
        only); the held reduction is lowered and the two peaks raised by
        atomic merges at the end of the block, so a reset or release made by
        the message thread meanwhile is never overwritten. */
    static void process (StereoPair* work, const StereoPair* sidechain, uint32_t numFrames, const Settings& settings,
                         StereoPair* statePairs) noexcept;

    /** process() as the exact scalar evaluation: every frame and channel
        calls the library's sqrt, pow, tanh and log10 in turn. process()
        uses it when SimdLevel::active() is SimdLevel::reference; otherwise
        it runs the recursions frame by frame and the level and gain
        computations over the block with VectorKernels, which agrees with
        this to far better than 1e-9. */
    static void processReference (StereoPair* work, const StereoPair* sidechain, uint32_t numFrames,
                                  const Settings& settings, StereoPair* statePairs) noexcept;

    /** The vector kernels' constants for a block (VectorKernels::compress). */
    static VectorKernels::CompressorConstants vectorConstants (const Settings& settings) noexcept;

    /** The vector kernels' memories from the strip's state pairs. */
    static VectorKernels::CompressorState vectorState (const StereoPair* statePairs) noexcept;

    /** The memories back into the state pairs, and the block's extremes
        merged into the shared ones (when the block had frames). */
    static void storeVectorState (const VectorKernels::CompressorState& state, StereoPair* statePairs,
                                  uint32_t numFrames) noexcept;

    /** The vector path with its side chain made on the fly: the same as
        copying `work`, filtering the copy by `filter` (processBiquad, with
        `filterState`) and calling process() at the level of `kernels`,
        without the copy. */
    static void processFiltered (const VectorKernels& kernels, StereoPair* work, uint32_t numFrames,
                                 const BiquadCoefficients& filter, StereoPair* filterState, const Settings& settings,
                                 StereoPair* statePairs) noexcept;
};
