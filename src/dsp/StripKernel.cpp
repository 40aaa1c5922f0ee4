#include "dsp/StripKernel.h"

#include "dsp/FadeIn.h"
#include "dsp/MidSide.h"
#include "dsp/Saturation.h"
#include "dsp/StripState.h"

#include <cstring>

void StripKernel::process (StereoPair* work, uint32_t numFrames, PairBuffer& sidechain, const Settings& settings,
                           const State& state)
{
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

    sidechain.setSize (numFrames);

    if (numFrames > 0)
        std::memcpy (static_cast<void*> (sidechain.getData()), work, sizeof (StereoPair) * numFrames);

    processBiquad (sidechain.getData(), numFrames, settings.bands[sidechainBand], state.bandPairs[sidechainBand]);
    CompressorKernel::process (work, sidechain.getData(), numFrames, settings.compressor, state.statePairs);
    Saturation::process (work, numFrames, settings.compressorSaturation);
}

void StripKernel::runEqualiserStage (StereoPair* work, uint32_t numFrames, const Settings& settings,
                                     const State& state) noexcept
{
    if (settings.equaliserOn)
    {
        const double gain = settings.equaliserGain;

        for (uint32_t i = 0; i < numFrames; ++i)
            work[i] = work[i] * gain;

        for (int band = highPassBand; band < numBands; ++band)
            processBiquad (work, numFrames, settings.bands[band], state.bandPairs[band]);
    }

    Saturation::process (work, numFrames, settings.postSaturation);
}

void StripKernel::runOutputStages (StereoPair* work, uint32_t numFrames, const Settings& settings,
                                   const State& state) noexcept
{
    FadeIn::process (work, numFrames, *state.fadeInGain, settings.sampleRate);

    if (settings.midSide)
        MidSide::decode (work, numFrames);
}
