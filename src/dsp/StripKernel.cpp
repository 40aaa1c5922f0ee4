/*
 * Runs one block of the channel strip in place, choosing between two fused paths and the
 * stage-by-stage path. process first tries the colouring fused with the compressor, then the
 * colouring fused with the equaliser. Each fused path returns false before touching the block when
 * its conditions fail, and the general path then runs the input stages, the compressor and
 * equaliser stages in the order equaliserFirst selects, and the output stages. At the reference
 * level VectorKernels::active() is null, so both fused paths decline and every stage uses its
 * scalar code. Whichever path runs does the mid/side encode itself; the decode is always in
 * runOutputStages.
 */
#include "dsp/StripKernel.h"

#include "dsp/FadeIn.h"
#include "dsp/MidSide.h"
#include "dsp/Saturation.h"
#include "dsp/StripState.h"
#include "dsp/VectorKernels.h"

#include <cstring>

void StripKernel::process (StereoPair* work, uint32_t numFrames, PairBuffer& sidechain, const Settings& settings,
                           const State& state)
{
    // Success here means encode, colouring, compressor and compressor saturation are done, so only
    // the equaliser and the output stages remain.
    if (runColourAndCompressorTogether (work, numFrames, settings, state))
    {
        runEqualiserStage (work, numFrames, settings, state);
        runOutputStages (work, numFrames, settings, state);
        return;
    }

    // Reached only when the compressor is off or follows the equaliser, because the
    // equaliser-fused path refuses the compressor-first case.
    if (runColourAndEqualiserTogether (work, numFrames, settings, state))
    {
        // The compressor, if on, comes after the equaliser here.
        runCompressorStage (work, numFrames, sidechain, settings, state);
        runOutputStages (work, numFrames, settings, state);
        return;
    }

    // General path: no vector table, colouring off, a non-zero pre-saturation, or neither fused
    // pairing applies.
    runInputStages (work, numFrames, settings, state);

    if (settings.equaliserFirst)
    {
        runEqualiserStage (work, numFrames, settings, state);
        runCompressorStage (work, numFrames, sidechain, settings, state);
    }
    else
    {
        runCompressorStage (work, numFrames, sidechain, settings, state);
        runEqualiserStage (work, numFrames, settings, state);
    }

    runOutputStages (work, numFrames, settings, state);
}

void StripKernel::runInputStages (StereoPair* work, uint32_t numFrames, const Settings& settings,
                                  const State& state) noexcept
{
    if (settings.midSide)
        MidSide::encode (work, numFrames);

    if (settings.colourOn)
        ColourKernel::process (work, numFrames, settings.colour, state.statePairs[StripState::colourDcTracker],
                               *state.noisePair, *state.colourRamp);

    Saturation::process (work, numFrames, settings.preSaturation);
}

void StripKernel::runCompressorStage (StereoPair* work, uint32_t numFrames, PairBuffer& sidechain,
                                      const Settings& settings, const State& state)
{
    if (! settings.compressorOn)
        return;

    // The vector kernel filters the side chain on the fly, so `sidechain` is never resized here
    // and this branch does not allocate.
    if (const auto* kernels = VectorKernels::active())
    {
        CompressorKernel::processFiltered (*kernels, work, numFrames, settings.bands[sidechainBand],
                                           state.bandPairs[sidechainBand], settings.compressor, state.statePairs);
        Saturation::process (work, numFrames, settings.compressorSaturation);
        return;
    }

    // Reference path: the side chain is filtered on a copy so the audio itself stays unfiltered;
    // setSize may allocate when the block is longer than any before, and the zero-frame check
    // keeps memcpy off an empty buffer.
    sidechain.setSize (numFrames);

    if (numFrames > 0)
        std::memcpy (static_cast<void*> (sidechain.getData()), work, sizeof (StereoPair) * numFrames);

    // Band 0's filter state in bandPairs carries the side-chain high pass from block to block.
    processBiquad (sidechain.getData(), numFrames, settings.bands[sidechainBand], state.bandPairs[sidechainBand]);
    CompressorKernel::process (work, sidechain.getData(), numFrames, settings.compressor, state.statePairs);
    Saturation::process (work, numFrames, settings.compressorSaturation);
}

void StripKernel::runEqualiserStage (StereoPair* work, uint32_t numFrames, const Settings& settings,
                                     const State& state) noexcept
{
    // Both conditions are needed: with no table but the equaliser on, the else branch runs the
    // scalar bands; with the equaliser off, only the post-saturation runs.
    if (const auto* kernels = VectorKernels::active(); kernels != nullptr && settings.equaliserOn)
    {
        // All five bands in one pass over the block: each band's recursion
        // waits on its own previous output, so running them side by side
        // lets the processor overlap them.
        constexpr int first = highPassBand, count = numBands - highPassBand;
        // count is numBands - highPassBand = 6 - 1 = 5 bands, so 25 coefficients laid out b0 b1 b2
        // a1 a2 per band, as biquadCascade reads them.
        double coefficients[5 * count];
        double* states[count];

        for (int b = 0; b < count; ++b)
        {
            const auto& c = settings.bands[first + b];
            const double values[] = { c.b0, c.b1, c.b2, c.a1, c.a2 };
            std::memcpy (coefficients + 5 * b, values, sizeof (values));
            // Each band's state pairs are passed as 8 plain doubles: the x1 x2 y1 y2 pairs.
            states[b] = reinterpret_cast<double*> (state.bandPairs[first + b]);
        }

        kernels->biquadCascade (reinterpret_cast<double*> (work), numFrames, settings.equaliserGain, coefficients,
                                states, (uint32_t) count);
    }
    else if (settings.equaliserOn)
    {
        const double gain = settings.equaliserGain;

        // Gain first, then the bands from high pass to high shelf, the same order the vector
        // cascade uses.
        for (uint32_t i = 0; i < numFrames; ++i)
            work[i] = work[i] * gain;

        for (int band = highPassBand; band < numBands; ++band)
            processBiquad (work, numFrames, settings.bands[band], state.bandPairs[band]);
    }

    // Runs whether or not the equaliser is on.
    Saturation::process (work, numFrames, settings.postSaturation);
}

void StripKernel::runOutputStages (StereoPair* work, uint32_t numFrames, const Settings& settings,
                                   const State& state) noexcept
{
    // Comes before the decode, so in mid/side mode the fade-in acts on the encoded signal.
    FadeIn::process (work, numFrames, *state.fadeInGain, settings.sampleRate);

    if (settings.midSide)
        MidSide::decode (work, numFrames);
}

bool StripKernel::runColourAndEqualiserTogether (StereoPair* work, uint32_t numFrames, const Settings& settings,
                                                 const State& state) noexcept
{
    // The colouring's noise generator is a chain of dependent operations
    // that leaves the processor idle in between; the equaliser's bands fill
    // that time when they follow the colouring directly: no pre-saturation,
    // and the compressor off or after the equaliser.
    const auto* kernels = VectorKernels::active();

    // Every check comes before the encode, so a false answer leaves the block untouched for the
    // general path.
    if (kernels == nullptr || ! settings.colourOn || ! settings.equaliserOn || settings.preSaturation != 0.0 ||
        (settings.compressorOn && ! settings.equaliserFirst))
        return false;

    constexpr int first = highPassBand, count = numBands - highPassBand;
    double coefficients[5 * count];
    double* states[count];

    for (int b = 0; b < count; ++b)
    {
        const auto& c = settings.bands[first + b];
        const double values[] = { c.b0, c.b1, c.b2, c.a1, c.a2 };
        std::memcpy (coefficients + 5 * b, values, sizeof (values));
        states[b] = reinterpret_cast<double*> (state.bandPairs[first + b]);
    }

    if (settings.midSide)
        MidSide::encode (work, numFrames);

    const double fs = settings.colour.sampleRate;
    // At 44100 Hz, rampStep is 1 / 44100 and trackerStep is 441 / 44100 = 0.01.
    const VectorKernels::ColourConstants constants { 1.0 / fs, 441.0 / fs, settings.colour.even, settings.colour.odd,
                                                     settings.colour.noise };

    // colourAndEqualiser answers false without changing anything when more than two bands filter;
    // the two separate calls below then run on the same untouched state.
    if (! kernels->colourAndEqualiser (reinterpret_cast<double*> (work), numFrames, constants,
                                       reinterpret_cast<double*> (&state.statePairs[StripState::colourDcTracker]),
                                       reinterpret_cast<double*> (state.noisePair), state.colourRamp,
                                       settings.equaliserGain, coefficients, states, (uint32_t) count))
    {
        ColourKernel::process (work, numFrames, settings.colour, state.statePairs[StripState::colourDcTracker],
                               *state.noisePair, *state.colourRamp);
        kernels->biquadCascade (reinterpret_cast<double*> (work), numFrames, settings.equaliserGain, coefficients,
                                states, (uint32_t) count);
    }

    // No pre-saturation can sit between colouring and equaliser here, so only the post-saturation
    // follows.
    Saturation::process (work, numFrames, settings.postSaturation);
    return true;
}

bool StripKernel::runColourAndCompressorTogether (StereoPair* work, uint32_t numFrames, const Settings& settings,
                                                  const State& state) noexcept
{
    // As above with the compressor in place of the bands, when the
    // compressor follows the colouring directly: the compressor's detector
    // and envelope fill the time the generator's chain leaves.
    const auto* kernels = VectorKernels::active();

    // The same refusal before any change; equaliserFirst would put the bands between the colouring
    // and the compressor.
    if (kernels == nullptr || ! settings.colourOn || ! settings.compressorOn || settings.equaliserFirst ||
        settings.preSaturation != 0.0)
        return false;

    if (settings.midSide)
        MidSide::encode (work, numFrames);

    const auto constants = CompressorKernel::vectorConstants (settings.compressor);
    // The compressor's memories go into a local state that the kernel updates; without
    // storeVectorState afterwards, the block's updated memories would be lost.
    auto compressorState = CompressorKernel::vectorState (state.statePairs);
    const auto& f = settings.bands[sidechainBand];
    // The side-chain band's coefficients feed the on-the-fly filter, so no copy buffer is needed
    // and nothing is allocated.
    const double filter[] = { f.b0, f.b1, f.b2, f.a1, f.a2 };
    const double fs = settings.colour.sampleRate;
    const VectorKernels::ColourConstants colour { 1.0 / fs, 441.0 / fs, settings.colour.even, settings.colour.odd,
                                                  settings.colour.noise };

    kernels->colourAndCompress (reinterpret_cast<double*> (work), numFrames, colour,
                                reinterpret_cast<double*> (&state.statePairs[StripState::colourDcTracker]),
                                reinterpret_cast<double*> (state.noisePair), state.colourRamp, filter,
                                reinterpret_cast<double*> (state.bandPairs[sidechainBand]), constants, compressorState);
    CompressorKernel::storeVectorState (compressorState, state.statePairs, numFrames);
    Saturation::process (work, numFrames, settings.compressorSaturation);
    return true;
}
