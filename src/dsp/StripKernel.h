#pragma once

#include "dsp/BiquadCoefficients.h"
#include "dsp/ColourKernel.h"
#include "dsp/CompressorKernel.h"
#include "dsp/PairBuffer.h"
#include "dsp/StereoPair.h"

#include <cstdint>

/** One block of the channel strip on plain numbers: the stages in their
    order, working in place on the strip's working copy of the block.

        mid/side encode        (when midSide)
        colouring              (when colourOn)        state pair 0, noise pair, ramp
        pre-saturation
        compressor stage  \    side-chain high pass on a copy, compressor
        equaliser stage   /    (swapped when equaliserFirst)
        fade-in                                       fadeInGain
        mid/side decode        (when midSide)

    The compressor stage (only when compressorOn): copy to the side-chain
    buffer, filter it with the side-chain band, compress, then the
    compressor saturation. The equaliser stage: when equaliserOn, the gain
    and the bands high pass, low shelf, peak 1, peak 2, high shelf in this
    order; then, whatever equaliserOn, the post-saturation.

    The owner reads its parameters into Settings once per block (no
    smoothing) and points State at the state it keeps between blocks. The
    only allocation is growing the side-chain buffer when a block is longer
    than any before. */
struct StripKernel
{
    /** The strip's six bands in construction order; the first filters the side chain. */
    enum Band : int
    {
        sidechainBand = 0,
        highPassBand,
        lowShelfBand,
        peak1Band,
        peak2Band,
        highShelfBand,
        numBands
    };

    struct Settings
    {
        double sampleRate = 44100.0;
        bool midSide = false;          // "ms" not 0
        bool colourOn = true;          // "---VARN-bypass---" not 0
        ColourKernel::Settings colour; // its sampleRate must equal sampleRate
        double preSaturation = 0.0;    // "pre-sat"
        bool equaliserFirst = false;   // "order" not 0 ("ec")
        bool compressorOn = false;     // "compressor-state" not 0
        CompressorKernel::Settings compressor;
        double compressorSaturation = 0.0;  // "comp-sat"
        bool equaliserOn = true;            // "eq-state" not 0
        double equaliserGain = 1.0;         // linear gain of "gain"
        double postSaturation = 0.0;        // "post-sat"
        BiquadCoefficients bands[numBands]; // read once per block from each band
    };

    struct State
    {
        StereoPair* statePairs = nullptr;     // the strip's six pairs, StripState layout
        StereoPair* noisePair = nullptr;      // the noise element's generator pair
        StereoPair* bandPairs[numBands] = {}; // each band's filter state (its pairs 0..3)
        double* colourRamp = nullptr;         // the strip's ramp of the even term
        double* fadeInGain = nullptr;         // the strip's fade-in gain
    };

    /** All stages in order (see above). May allocate: grows `sidechain`. */
    static void process (StereoPair* work, uint32_t numFrames, PairBuffer& sidechain, const Settings& settings,
                         const State& state);

    /** Encode, colouring and pre-saturation. */
    static void runInputStages (StereoPair* work, uint32_t numFrames, const Settings& settings,
                                const State& state) noexcept;

    /** Side-chain copy and filter, compressor, compressor saturation; nothing
        at all when the compressor is off. May allocate on the reference
        path (SimdLevel): grows `sidechain`; the vector paths filter the side
        chain on the fly. */
    static void runCompressorStage (StereoPair* work, uint32_t numFrames, PairBuffer& sidechain,
                                    const Settings& settings, const State& state);

    /** Gain and bands when the equaliser is on, then the post-saturation. */
    static void runEqualiserStage (StereoPair* work, uint32_t numFrames, const Settings& settings,
                                   const State& state) noexcept;

    /** On the vector paths, when the equaliser follows the colouring
        directly (colouring and equaliser on, no pre-saturation, the
        compressor off or after the equaliser): encode, then the colouring and
        the equaliser in one pass, then the post-saturation. Answers false,
        having done nothing, otherwise. The same bits as the stages one by
        one. */
    static bool runColourAndEqualiserTogether (StereoPair* work, uint32_t numFrames, const Settings& settings,
                                               const State& state) noexcept;

    /** On the vector paths, when the compressor follows the colouring
        directly (both on, no pre-saturation, the compressor first): encode,
        then the colouring and the compressor in one pass, then the
        compressor's saturation. Answers false, having done nothing,
        otherwise. The same bits as the stages one by one. */
    static bool runColourAndCompressorTogether (StereoPair* work, uint32_t numFrames, const Settings& settings,
                                                const State& state) noexcept;

    /** Fade-in and decode. */
    static void runOutputStages (StereoPair* work, uint32_t numFrames, const Settings& settings,
                                 const State& state) noexcept;
};
