#pragma once

#include "dsp/SimdLevel.h"

#include <cstdint>

struct HalfBandStage;

/** Element-wise maths over whole blocks, one table per vector width.

    The block kernels split their work into the sequential part (recursions
    such as detectors, envelopes, filters), which runs frame by frame, and
    the transcendental part, which depends on one value only and so runs here
    over all of a block's values at once. Each function reads `count` values
    and writes `count` results (in may equal out, otherwise they must not
    overlap); a value's result does not depend on where it lies in the
    array, so blocks may be split anywhere. No allocation, no locks.

    The maths keeps double precision: exp and log are within about one unit
    in the last place of the true value, the compound functions within a
    few. The three tables are compiled from one source
    (VectorKernelsImpl.inl) for SSE2, AVX2 + FMA and AVX-512. */
struct VectorKernels
{
    /** Constants of the compressor's level computer. */
    struct LevelConstants
    {
        double threshold = 1.0;        // T, linear
        double kneePower = 1.0;        // P
        double inverseKneePower = 1.0; // 1 / P
    };

    /** The compressor's level above threshold in dB from its mean square m:
        O = sqrt (max (0, m)) / T, X = 20 log10 (O + 1 - tanh (O^P)^(1/P)). */
    void (*compressorLevels) (const double* meanSquare, double* levelDb, uint32_t count,
                              const LevelConstants& constants) noexcept;

    /** 10^(q / 20) for levels q in dB (the compressor's gain). */
    void (*decibelsToGain) (const double* decibels, double* gain, uint32_t count) noexcept;

    /** The colouring's even carrier sin t / sin 2t (0.5 where sin 2t is 0),
        t = x / 1000 limited to -pi..pi; for |t| <= 1/32 from the series of
        1 / (2 cos t), which it equals. */
    void (*evenCarrier) (const double* x, double* carrier, uint32_t count) noexcept;

    /** tanh (k x) / k, the soft clipper, for k > 0. */
    void (*softClip) (const double* x, double* out, uint32_t count, double k) noexcept;

    /** Polyphase FIR interpolation on interleaved stereo pairs (2 doubles
        a frame). For each input frame i < n it writes `factor` output
        frames: frame r is the sum over j < tapsPerPhase of phase r's tap j
        times window frame i + j. `taps` is laid out for this: tap j of
        phase r at taps[(j * factor + r) * 2] and again at the next index. */
    void (*interpolate) (const double* taps, uint32_t tapsPerPhase, uint32_t factor, const double* window, uint32_t n,
                         double* out) noexcept;

    /** FIR decimation on interleaved stereo pairs: out frame k is the sum
        over i < numTaps of taps[2 i] (each tap twice, as above) times window
        frame first + k * factor + i, for k < count. */
    void (*decimate) (const double* taps, uint32_t numTaps, const double* window, uint32_t first, uint32_t factor,
                      uint32_t count, double* out) noexcept;

    /** The equaliser's cascade on interleaved stereo pairs: every frame
        times `gain`, then through `count` biquads in turn (direct form I,
        both channels alike). `coefficients` holds b0 b1 b2 a1 a2 for each
        band, `states[b]` band b's x1 x2 y1 y2 pairs (8 doubles). Where the
        processor has fused multiply-add each output is summed with it: the
        terms of the earlier frames first, then the input, the last output's
        feedback last, so a band's recursion waits on one fused operation
        per frame and its input on two. A band whose coefficients make it the identity
        (a bell or shelf at 0 dB) is not evaluated: it only keeps its input
        as its memory. */
    void (*biquadCascade) (double* frames, uint32_t numFrames, double gain, const double* coefficients,
                           double* const* states, uint32_t count) noexcept;

    /** Constants of the colouring's frame loop. */
    struct ColourConstants
    {
        double rampStep = 0.0;    // 1 / rate
        double trackerStep = 0.0; // 441 / rate
        double even = 0.0, odd = 0.0, noise = 0.0;
    };

    /** The colouring (ColourKernel::processReference) in one frame loop:
        carrier, ramp, tracker, even and odd terms and the noise generator,
        whose sequence is the same to the bit as the reference's. The
        carrier is evenCarrier's, the same bits. `tracker` and `noise` are
        pairs (2 doubles), `ramp` one value. */
    void (*colourFrames) (double* frames, uint32_t numFrames, const ColourConstants& constants, double* tracker,
                          double* noise, double* ramp) noexcept;

    /** Everything the compressor's block needs besides the knee. */
    struct CompressorConstants
    {
        LevelConstants levels;
        double detectorCoefficient = 0.0; // C
        double attackFactor = 0.0;        // gA
        double releaseFactor = 1.0;       // gR
        double ratio = 0.0;               // rho
        double makeup = 1.0;              // M
        double mix = 1.0;                 // w
        bool linked = true;
    };

    /** The compressor's memories (in and out) and the block's extremes
        (out), as pairs of doubles. */
    struct CompressorState
    {
        double meanSquare[2];
        double envelope[2];
        double lowestReduction[2];
        double highestInput[2];
        double highestOutput[2];
    };

    /** The compressor (CompressorKernel::processReference's steps) over a
        block of interleaved stereo pairs, in place. The side chain is
        `sidechain`, or, when that is null, `frames` filtered on the fly by
        the biquad `filter` (b0 b1 b2 a1 a2) with memory `filterState`
        (x1 x2 y1 y2 pairs). The recursions (side-chain filter, mean
        square, envelope) run frame by frame, software-pipelined over
        chunks so that their chains overlap, with fused multiply-add where
        the processor has it; knee and gain run over the chunks in vectors. */
    void (*compress) (double* frames, const double* sidechain, const double* filter, double* filterState,
                      uint32_t numFrames, const CompressorConstants& constants, CompressorState& state) noexcept;

    /** One 2x stage of the half-band filter, as HalfBandStage::upsample
        and downsample (which the SSE2 table calls). Where vectors hold four
        doubles both allpass paths run side by side in one vector (the
        upsampler's two outputs of a frame, the downsampler's two inputs of
        a pair), each section as two fused operations with only one of them
        on the section's own recursion. */
    void (*halfBandUp) (HalfBandStage& stage, const double* in, uint32_t n, double* out) noexcept;
    uint32_t (*halfBandDown) (HalfBandStage& stage, const double* in, uint32_t n, double* out) noexcept;

    /** colourFrames followed by biquadCascade, in one frame loop when the
        cascade has at most two bands that filter (the bands' work then runs
        beside the noise generator's chain); the same bits as the two calls.
        Answers false, having done nothing, when there are more. */
    bool (*colourAndEqualiser) (double* frames, uint32_t numFrames, const ColourConstants& constants, double* tracker,
                                double* noise, double* ramp, double gain, const double* coefficients,
                                double* const* states, uint32_t count) noexcept;

    /** colourFrames, then compress with the side chain filtered on the fly
        by `filter`, in one frame loop: the
        colouring and the detector of a chunk of frames run beside the
        envelope of the chunk before, so that their recursions overlap. The
        same bits as the two calls. */
    void (*colourAndCompress) (double* frames, uint32_t numFrames, const ColourConstants& colour, double* tracker,
                               double* noise, double* ramp, const double* filter, double* filterState,
                               const CompressorConstants& constants, CompressorState& state) noexcept;

    /** The host's two channels of floats as pairs of doubles (lane 0 the
        second channel, as Pairs::fromChannels), n frames. */
    void (*channelsToPairs) (const float* first, const float* second, double* pairs, uint32_t n) noexcept;

    /** Pairs of doubles back into the host's two channels of floats, each
        value rounded as a conversion of one double rounds. */
    void (*pairsToChannels) (const double* pairs, float* first, float* second, uint32_t n) noexcept;

    /** The largest magnitude and the sum of squares of n samples, for the
        level meters. A NaN never raises the peak but makes the sum NaN. */
    void (*peakAndSquares) (const float* x, uint32_t n, float& peak, double& squares) noexcept;

    /** Doubles per vector: 2, 4 or 8. */
    uint32_t width;

    /** The table for a vector level; nullptr for SimdLevel::reference. */
    static const VectorKernels* forLevel (SimdLevel::Level level) noexcept;

    /** The table for SimdLevel::active(); nullptr when that is reference. */
    static const VectorKernels* active() noexcept { return forLevel (SimdLevel::active()); }

    /** The widest table at or below the active level whose vectors hold a
        whole number of `frames` stereo frames (nullptr at the reference
        level): interpolate() runs whole vectors of its output frames. */
    static const VectorKernels* activeFitting (uint32_t frames) noexcept;
};
