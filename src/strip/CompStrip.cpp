/*
 * Builds the strip's parameters and six bands and runs each block through StripKernel. The
 * constructor sets up the bands from a table, gives the parameters options, icons and hooks, joins
 * the instance registry, starts the meter tick and lists every parameter under its host key. The
 * destructor undoes these steps. Each block copies all parameter values and the bands' published
 * coefficients into blockSettings, points blockState at the block's state pairs and the members'
 * states, and lets the kernel work in place. XML carries the instance ids next to the base's
 * attributes.
 */
#include "strip/CompStrip.h"

#include "dsp/CompressorKernel.h"
#include "dsp/SharedPair.h"
#include "dsp/StripState.h"
#include "model/XmlText.h"

#include <cmath>

namespace
{
// One band's construction values: the coefficients' name, the band element's name, the filter
// type, the frequency range in Hz, the frequency's initial value and its default, and the width's
// value.
struct BandSetup
{
    const char* name;
    const char* elementName;
    int type;
    double lo, hi, initial, reset, width;
};

// The five equaliser bands and the side-chain high pass, in construction
// order (the order StripKernel::Band expects).
const BandSetup bandSetups[StripKernel::numBands] = {
    { "sc", "sc-hp", BiquadCoefficients::highPass, 20.0, 320.0, 0.0, 0.5, 0.1333 },
    { "hp", "hp", BiquadCoefficients::highPass, 20.0, 320.0, 0.0, 0.0, 0.1333 },
    { "ls", "ls", BiquadCoefficients::lowShelf, 40.0, 520.0, 0.5, 0.5, 0.001 },
    { "pk1", "pk1", BiquadCoefficients::peak, 80.0, 2200.0, 0.5, 0.5, 0.25 },
    { "pk2", "pk2", BiquadCoefficients::peak, 1200.0, 15000.0, 0.5, 0.5, 0.25 },
    { "hs", "hs", BiquadCoefficients::highShelf, 12000.0, 12000.0, 0.0, 0.5, 0.5 },
};

// Appends the names as options valued 0, 1, 2 and so on, in order. { "bypassed", "enabled" } gives
// bypassed 0 and enabled 1, which matches readSettings treating any non-zero value as on.
void addOptions (SimpleParameter& p, std::initializer_list<const char*> names)
{
    double value = 0.0;

    for (auto* name : names)
        p.addOption (new ParameterOption (name, juce::String(), value++));
}

// Short names for the band indices, used with frequencyOf and gainOf below.
constexpr int sc = StripKernel::sidechainBand, hp = StripKernel::highPassBand, ls = StripKernel::lowShelfBand,
              pk1 = StripKernel::peak1Band, pk2 = StripKernel::peak2Band, hs = StripKernel::highShelfBand;
} // namespace

//==============================================================================
CompStrip::CompStrip() : MultiFXChainElement (StripState::numPairs)
{
    // The coefficients are named first, so that nameChanged renames their four parameters ("pk1"
    // gives "pk1-frequency"). The range is set before the frequency, as setRange requires. One
    // explicit recalculation then publishes a coefficient set that matches the values just set.
    for (int i = 0; i < StripKernel::numBands; ++i)
    {
        const auto& setup = bandSetups[i];
        auto& band = bands[i];
        band.coefficients.setName (setup.name);
        band.setName (setup.elementName);
        band.setRange (setup.lo, setup.hi);
        band.coefficients.frequencyParameter.setDefault (setup.reset);
        band.coefficients.frequencyParameter.setValue (setup.initial);
        band.coefficients.widthParameter.setValue (setup.width);
        band.coefficients.typeParameter.setValue (setup.type);
        band.coefficients.recalculate (nullptr);
    }

    addOptions (colourSwitch, { "bypassed", "enabled" });
    addOptions (eqState, { "bypassed", "enabled" });
    addOptions (compressorState, { "bypassed", "enabled" });
    addOptions (isMaster, { "channel", "bus" });
    addOptions (optimized, { "off", "on" });
    addOptions (ms, { "L/R", "M/S" });
    addOptions (order, { "ce", "ec" });

    const std::pair<Parameter*, const char*> icons[] = {
        { &eqState, "power" },   { &threshold, "threshold" },   { &ratio, "ratio" },   { &attack, "attack" },
        { &release, "release" }, { &makeup, "makeup" },         { &hardness, "knee" }, { &mix, "percentage" },
        { &reduction, "gauge" }, { &compressorState, "power" }, { &ms, "ms" },         { &order, "star" },
    };
    for (auto& [parameter, icon] : icons)
        parameter->setIconName (icon);

    // Only order, colourSwitch and isMaster call back into this strip's recalculate. Attack and
    // release get their value text from this strip, and gestures on makeup reach
    // parameterMouseDown and parameterMouseUp here.
    reduction.setDisplayOnly (true);
    order.setRecalculator (this);
    colourSwitch.setRecalculator (this);
    isMaster.setRecalculator (this);
    attack.setTextConverter (this);
    release.setTextConverter (this);
    makeup.addInteractionListener (this);

    registerInstance();
    meterTick.start();

    // The host keys do not always match the parameters' names: masterChoice and isMaster are both
    // named "master" but are added under the keys "master" and "isMaster".
    const std::pair<Parameter*, const char*> entries[] = {
        { &even, "even" },
        { &odd, "odd" },
        { &noise, "noise" },
        { &colourSwitch, "---VARN-bypass---" },
        { &masterChoice, "master" },
        { &frequencyOf (hp), "High Pass Frequency" },
        { &gainOf (ls), "Low Shelf Gain" },
        { &frequencyOf (ls), "Low Shelf Frequency" },
        { &gainOf (pk1), "Peak I Gain" },
        { &frequencyOf (pk1), "Peak I Frequency" },
        { &gainOf (pk2), "Peak II Gain" },
        { &frequencyOf (pk2), "Peak II Frequency" },
        { &gainOf (hs), "High Shelf Gain" },
        { &eqGain, "EQ Gain" },
        { &eqState, "EQ Power" },
        { &threshold, "Threshold" },
        { &ratio, "Ratio" },
        { &isMaster, "isMaster" },
        { &attack, "Attack" },
        { &release, "Release" },
        { &frequencyOf (sc), "SC High Pass Frequency" },
        { &makeup, "makeup" },
        { &hardness, "Hardness" },
        { &mix, "mix" },
        { &reduction, "reduction" },
        { &compressorState, "Compressor Power" },
        { &optimized, "optimized" },
        { &ms, "ms" },
        { &preSat, "pre-sat" },
        { &compSat, "comp-sat" },
        { &postSat, "post-sat" },
    };
    for (auto& [parameter, key] : entries)
        parameters.addParameter (parameter, key);
}

CompStrip::~CompStrip()
{
    // The tick is stopped first, because its callback runs timerCallback on this strip.
    // Unregistering then relinks the instances that remain.
    meterTick.stop();
    unregisterInstance();

    // The list holds members; it must not delete them.
    parameters.clear();
    // The "master" options are built from the registry when instances are relinked, and they are
    // dropped together with the strip.
    masterChoice.clearOptions();
}

//==============================================================================
juce::Array<Parameter*> CompStrip::getEditorParameters()
{
    // There are 22 entries, in a different order from the host list: the low shelf's gain and
    // frequency come after the high shelf's gain. isMaster, masterChoice, optimized, the colouring
    // and the saturations are not included.
    return { &frequencyOf (hp),
             &gainOf (pk1),
             &frequencyOf (pk1),
             &gainOf (pk2),
             &frequencyOf (pk2),
             &gainOf (hs),
             &gainOf (ls),
             &frequencyOf (ls),
             &eqGain,
             &eqState,
             &threshold,
             &ratio,
             &attack,
             &release,
             &makeup,
             &hardness,
             &frequencyOf (sc),
             &mix,
             &ms,
             &compressorState,
             &order,
             &reduction };
}

void CompStrip::rateChanged (double processingRate, double hostRate)
{
    MultiFXChainElement::rateChanged (processingRate, hostRate);

    // The negated comparison also sends a NaN rate to this return, so zero, negative and NaN rates
    // leave the strip's own state as it was once the base has been told.
    if (! (processingRate > 0.0))
        return;

    // A zero fade-in gain restarts the fade-in after the rate change, and the colouring ramp goes
    // back to its start.
    fadeInGain = 0.0;
    sampleRate = processingRate;
    samplePeriod = 1.0 / processingRate;
    colourRamp = ColourKernel::rampStart;

    noiseSource.resetStatePairs();

    for (auto& band : bands)
    {
        // The bands run inside the strip at its processing rate, so both rates passed to them are
        // the processing rate.
        band.rateChanged (processingRate, processingRate);
        band.resetStatePairs();
    }

    // The detector coefficient depends only on the rate, so it is computed once here and not in
    // every block.
    detectorCoefficient = CompressorKernel::detectorCoefficientFor (processingRate);
    resetStatePairs();
}

void CompStrip::clearStatePairs (PairBuffer& state)
{
    // A buffer shorter than the strip's layout is cleared by the base instead.
    if (state.getSize() < (uint32_t) StripState::numPairs)
        return MultiFXChainElement::clearStatePairs (state);

    for (int i = 0; i < StripState::numPairs; ++i)
    {
        // Pairs from heldReduction on are shared with the meter tick on the message thread, so
        // they are zeroed through atomic stores. The lower pairs belong to the audio thread alone.
        if (i >= StripState::heldReduction)
            SharedPair::store (state[(uint32_t) i], Pairs::fromLanes (0.0, 0.0));
        else
            state[(uint32_t) i] = Pairs::fromLanes (0.0, 0.0);
    }
}

void CompStrip::resetProcessingState()
{
    MultiFXChainElement::resetProcessingState();
    noiseSource.resetStatePairs();

    for (auto& band : bands)
        band.resetStatePairs();

    // These are the same resets rateChanged makes, without the rate-dependent values (band rates,
    // detector coefficient).
    colourRamp = ColourKernel::rampStart;
    fadeInGain = 0.0;
}

StripKernel::Settings CompStrip::readSettings() const
{
    StripKernel::Settings s;
    s.sampleRate = sampleRate;
    // Switch parameters count as on for any non-zero value, so a value of 1 from the "enabled" or
    // "M/S" option turns the stage on.
    s.midSide = ms.getValue() != 0.0;
    s.colourOn = colourSwitch.getValue() != 0.0;
    s.colour.even = even.getLinearGain();
    s.colour.odd = odd.getLinearGain();
    s.colour.noise = noise.getLinearGain();
    s.colour.sampleRate = sampleRate;
    s.preSaturation = preSat.getValue();
    s.equaliserFirst = order.getValue() != 0.0;
    s.compressorOn = compressorState.getValue() != 0.0;
    s.compressorSaturation = compSat.getValue();
    s.equaliserOn = eqState.getValue() != 0.0;
    s.equaliserGain = eqGain.getLinearGain();
    s.postSaturation = postSat.getValue();

    // Each band hands over its last complete published set. A recalculation running on another
    // thread during the block gives either the old set or the new one, never a mix of the two.
    for (int i = 0; i < StripKernel::numBands; ++i)
        s.bands[i] = bands[i].coefficients.getCoefficients();

    CompressorKernel::Parameters p;
    p.threshold = threshold.getLinearGain();
    p.ratio = ratio.getValue();
    p.hardness = hardness.getValue();
    p.attack = attack.getValue();
    p.release = release.getValue();
    p.makeup = makeup.getLinearGain();
    p.mix = mix.getValue();
    // The compressor is linked across the two lanes only when mid/side is off.
    p.linked = ! s.midSide;
    s.compressor = CompressorKernel::makeSettings (p, sampleRate, detectorCoefficient);
    return s;
}

// The side-chain buffer is sized here, before processing, to hold the largest oversampled block.
void CompStrip::reserveOversampledFrames (uint32_t maxFrames) { sidechainBuffer.ensureCapacity (maxFrames); }

void CompStrip::processPairs (PairBuffer& pairs, PairBuffer& state)
{
    // No registry lock here: nothing a block computes depends on the linked
    // instance, and blocks of different instances must run side by side,
    // never waiting for each other or for the message thread's relinking.
    if (! linked.load (std::memory_order_acquire) || state.getSize() < (uint32_t) StripState::numPairs)
        return;

    // The kernel works in place: the block's own frames are its work area.
    blockSettings = readSettings();
    // blockState holds raw pointers into this block's state buffer and the members' buffers, so it
    // is bound again for every block.
    bindBlockState (state);
    StripKernel::process (pairs.getData(), pairs.getSize(), sidechainBuffer, blockSettings, blockState);
}

void CompStrip::bindBlockState (PairBuffer& state)
{
    blockState.statePairs = state.getData();
    blockState.noisePair = noiseSource.getStatePairs().getData();
    blockState.colourRamp = &colourRamp;
    blockState.fadeInGain = &fadeInGain;

    for (int i = 0; i < StripKernel::numBands; ++i)
        blockState.bandPairs[i] = bands[i].getStatePairs().getData();
}

//==============================================================================
void CompStrip::writeXmlAttributes (juce::XmlElement& element, int flags)
{
    // The ids are written before the base's attributes, and readXmlAttributes reads them before
    // the base as well.
    element.setAttribute ("instance_id", instanceId.toString());
    element.setAttribute ("referenced_id", referencedId.toString());
    MultiFXChainElement::writeXmlAttributes (element, flags);
}

void CompStrip::readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager)
{
    readInstanceIds (element);
    MultiFXChainElement::readXmlAttributes (element, flags, undoManager);
    // State restores the colour levels and not the style choice, so "style" is pointed at the
    // levels the base has just read back.
    matchStyleToLevels();
}
