/*
 * Noise is added to each block. Pair 0 holds the generator state: it is seeded on reset, advanced
 * once per frame and written back, so the sequence continues across blocks. Each frame gains the
 * new state times the linear gain.
 */
#include "strip/Noise.h"

#include "dsp/NoiseGenerator.h"

Noise::Noise() : MultiFXChainElement (1) { parameters.addParameter (&gain); }

Noise::Noise (Member member) : MultiFXChainElement (1, member) { parameters.addParameter (&gain); }

Noise::~Noise() { parameters.clear(); }

void Noise::clearStatePairs (PairBuffer& state)
{
    if (state.getSize() > 0)
        state[0] = NoiseGenerator::seeds();
}

void Noise::processPairs (PairBuffer& pairs, PairBuffer& state)
{
    // With no state pair there is no generator, so the block passes through unchanged.
    if (state.getSize() == 0)
        return;

    // No modulation source exists, so every frame's gain is the plain linear gain.
    const double g = gain.getLinearGain();
    StereoPair u = state[0];

    for (uint32_t i = 0; i < pairs.getSize(); ++i)
    {
        u = NoiseGenerator::step (u);
        pairs[i] += g * u;
    }

    state[0] = u;
}
