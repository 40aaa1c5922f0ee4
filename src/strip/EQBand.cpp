/*
 * One biquad EQ band as a chain element with five state pairs. The coefficient object's four
 * parameters join the element's list and get translated help texts. The channel parameter
 * recalculates through the coefficients, so its rounded value reaches targetChannel. Rate changes
 * go to the coefficients, and each block is filtered in place with state pairs 0..3. A reset
 * clears the filter memory and stores w0 and the amplitude in pair 4.
 */
#include "strip/EQBand.h"

#include "model/Translate.h"

#include <cmath>

EQBand::EQBand() : MultiFXChainElement (5) { setUp(); }

EQBand::EQBand (Member member) : MultiFXChainElement (5, member) { setUp(); }

void EQBand::setUp()
{
    // The coefficient object is the channel's recalculator, so Coefficients::recalculated also
    // runs when the channel changes.
    channel.setRecalculator (&coefficients);

    parameters.addParameter (&coefficients.frequencyParameter);
    parameters.addParameter (&coefficients.gainParameter);
    parameters.addParameter (&coefficients.widthParameter);
    parameters.addParameter (&coefficients.typeParameter);

    // Help texts, looked up once per band.
    auto* texts = Translate::getInstance();
    coefficients.gainParameter.setDescription (texts->translate ("EQBand", 0));
    coefficients.frequencyParameter.setDescription (texts->translate ("EQBand", 1));
    coefficients.widthParameter.setDescription (texts->translate ("EQBand", 2));
    channel.setDescription (texts->translate ("EQBand", 3));
    coefficients.typeParameter.setDescription (texts->translate ("EQBand", 5));
}

EQBand::~EQBand()
{
    // The list holds members; it must not delete them.
    parameters.clear();
}

// The channel value is rounded to the nearest integer: 1.6 selects channel 2 and 1.4 selects
// channel 1.
void EQBand::Coefficients::recalculated() { band.targetChannel = (int) std::lround ((float) band.channel.getValue()); }

void EQBand::rateChanged (double processingRate, double) { coefficients.setRate (processingRate); }

void EQBand::processPairs (PairBuffer& pairs, PairBuffer& state)
{
    filter (pairs.getData(), pairs.getSize(), state.getData());
}

void EQBand::clearStatePairs (PairBuffer& state)
{
    state.clear();

    // Pair 4 is written only when the buffer actually has a fifth pair.
    if (state.getSize() > 4)
        state[4] = Pairs::fromLanes (coefficients.frequencyParameter.getW0(), coefficients.getAmplitude());
}
