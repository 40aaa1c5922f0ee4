/*
 * A channel strip element: colouring, an equaliser of five bands plus a side-chain high pass, and
 * a compressor, run on stereo pairs at the oversampled rate. The constructor sets up bands and
 * parameters and adds the strip to a registry shared by the process; each add, removal, XML read
 * or master choice relinks every strip so it finds the instance its referenced id names, or else
 * itself. A block copies the pairs into a work buffer, takes a snapshot of the parameters as
 * StripKernel settings, points the kernel state at the strip's state pairs and runs the input
 * stages, the equaliser and compressor in the chosen order and the output stages. A 40 ms timer
 * delivers deferred change messages and lets the reduction meter fall.
 */
#include "dsp/CompStrip.h"
#include "model/OutsideText.h"

#include "dsp/CompressorKernel.h"
#include "dsp/CompressorTimeText.h"
#include "dsp/NoiseGenerator.h"
#include "dsp/SharedPair.h"
#include "dsp/StripState.h"
#include "model/XmlText.h"
#include "product/ProductFolders.h"

#include <cmath>
#include <cstring>

namespace
{
/** Every live strip in the process, and the recursive lock that guards it
    and each strip's referenced instance. Message-thread work only: blocks
    never take it. */
juce::Array<CompStrip*>& instanceRegistry()
{
    // Built on first use and shared by every strip.
    static juce::Array<CompStrip*> registry;
    return registry;
}

juce::CriticalSection& registryLock()
{
    static juce::CriticalSection lock;
    return lock;
}

std::function<bool()>& altKeyQuery()
{
    // Reads the live modifier state; setAltKeyQuery can swap in another query.
    static std::function<bool()> query = [] { return juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown(); };
    return query;
}

struct BandSetup
{
    const char* name;
    const char* elementName;
    int type;
    // lo and hi bound the frequency range, initial is the starting frequency value, reset its
    // default, width the starting width.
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

// Option values count up from 0 in list order, so "bypassed" is 0 and "enabled" is 1.
void addOptions (SimpleParameter& p, std::initializer_list<const char*> names)
{
    double value = 0.0;

    for (auto* name : names)
        p.addOption (new ParameterOption (name, juce::String(), value++));
}

constexpr int sc = StripKernel::sidechainBand, hp = StripKernel::highPassBand, ls = StripKernel::lowShelfBand,
              pk1 = StripKernel::peak1Band, pk2 = StripKernel::peak2Band, hs = StripKernel::highShelfBand;
} // namespace

//==============================================================================
CompStrip::CompStrip() : MultiFXChainElement (StripState::numPairs)
{
    // Each band is named, given its range and values, and its coefficients computed once so they
    // exist before any rate change.
    for (int i = 0; i < StripKernel::numBands; ++i)
    {
        const auto& setup = bandSetups[i];
        auto& band = bands[i];
        band.coefficients.setName (setup.name);
        band.setName (setup.elementName);
        band.setRange (setup.lo, setup.hi);
        // The default and the start value can differ: the side-chain high pass starts at 0 with
        // 0.5 as its default.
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

    // Written only by the timer from the compressor's held reduction.
    reduction.setDisplayOnly (true);
    // These three call recalculate on change; attack and release take their text from valueToText,
    // and makeup mouse events reach parameterMouseDown and parameterMouseUp.
    order.setRecalculator (this);
    colourSwitch.setRecalculator (this);
    isMaster.setRecalculator (this);
    attack.setTextConverter (this);
    release.setTextConverter (this);
    makeup.addInteractionListener (this);

    {
        // referencedId starts as the strip's own id, so it follows itself until another is chosen;
        // relinking every strip adds this one to each master list.
        const juce::ScopedLock sl (registryLock());
        referencedId = instanceId;
        instanceRegistry().add (this);

        for (auto* instance : instanceRegistry())
            instance->relinkInstances();
    }

    // Drives timerCallback every 40 ms.
    startTimer (40);

    // Each parameter is added to the list under the key given here.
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
    // Stopped first so timerCallback cannot run during teardown.
    stopTimer();

    {
        // After removal every other strip relinks; one that referenced this strip falls back to
        // itself.
        const juce::ScopedLock sl (registryLock());
        instanceRegistry().removeAllInstancesOf (this);

        for (auto* instance : instanceRegistry())
            instance->relinkInstances();
    }

    // The list holds members; it must not delete them.
    parameters.clear();
    masterChoice.clearOptions();
}

//==============================================================================
juce::Array<Parameter*> CompStrip::getEditorParameters()
{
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

    // A zero, negative or NaN rate leaves the processing state as it was.
    if (! (processingRate > 0.0))
        return;

    // Fade-in gain and colour ramp restart so the output comes in from silence after a rebuild.
    fadeInGain = 0.0;
    sampleRate = processingRate;
    samplePeriod = 1.0 / processingRate;
    colourRamp = ColourKernel::rampStart;

    noiseSource.resetStatePairs();

    for (auto& band : bands)
    {
        // Bands run at the processing rate, passed for both arguments.
        band.rateChanged (processingRate, processingRate);
        band.resetStatePairs();
    }

    // Depends on the rate, so it is recomputed with it.
    detectorCoefficient = CompressorKernel::detectorCoefficientFor (processingRate);
    resetStatePairs();
}

void CompStrip::resetProcessingState()
{
    MultiFXChainElement::resetProcessingState();
    noiseSource.resetStatePairs();

    for (auto& band : bands)
        band.resetStatePairs();

    colourRamp = ColourKernel::rampStart;
    fadeInGain = 0.0;
}

StripKernel::Settings CompStrip::readSettings() const
{
    StripKernel::Settings s;
    s.sampleRate = sampleRate;
    // Switch-like parameters count as on when non-zero.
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
    // The compressor's channels are linked only in L/R mode.
    p.linked = ! s.midSide;
    s.compressor = CompressorKernel::makeSettings (p, sampleRate, detectorCoefficient);
    return s;
}

void CompStrip::reserveOversampledFrames (uint32_t maxFrames)
{
    workBuffer.ensureCapacity (maxFrames);
    sidechainBuffer.ensureCapacity (maxFrames);
}

void CompStrip::processPairs (PairBuffer& pairs, PairBuffer& state)
{
    // No registry lock here: nothing a block computes depends on the linked
    // instance, and blocks of different instances must run side by side,
    // never waiting for each other or for the message thread's relinking.
    if (! linked.load (std::memory_order_acquire) || state.getSize() < (uint32_t) StripState::numPairs)
        return;

    const auto n = pairs.getSize();
    // reserveOversampledFrames sizes this buffer ahead of long blocks.
    workBuffer.setSize (n);

    // Skipped for an empty block, where the data pointers need not be valid.
    if (n > 0)
        std::memcpy (static_cast<void*> (workBuffer.getData()), pairs.getData(), sizeof (StereoPair) * n);

    // Read once per block so every stage sees the same settings.
    blockSettings = readSettings();
    blockState.statePairs = state.getData();
    blockState.noisePair = noiseSource.getStatePairs().getData();
    blockState.colourRamp = &colourRamp;
    blockState.fadeInGain = &fadeInGain;

    for (int i = 0; i < StripKernel::numBands; ++i)
        blockState.bandPairs[i] = bands[i].getStatePairs().getData();

    auto* work = workBuffer.getData();
    StripKernel::runInputStages (work, n, blockSettings, blockState);

    // Options are "ce" (0) and "ec" (1), so a value of 1 puts the equaliser first.
    if (blockSettings.equaliserFirst)
    {
        runEqualiserStage (workBuffer, state);
        runCompressorStage (workBuffer, state);
    }
    else
    {
        runCompressorStage (workBuffer, state);
        runEqualiserStage (workBuffer, state);
    }

    // Output stages run on the work buffer, which is then copied back into the caller's pairs.
    StripKernel::runOutputStages (work, n, blockSettings, blockState);

    if (n > 0)
        std::memcpy (static_cast<void*> (pairs.getData()), work, sizeof (StereoPair) * n);
}

void CompStrip::runEqualiserStage (PairBuffer& pairs, PairBuffer&)
{
    StripKernel::runEqualiserStage (pairs.getData(), pairs.getSize(), blockSettings, blockState);
}

void CompStrip::runCompressorStage (PairBuffer& pairs, PairBuffer&)
{
    StripKernel::runCompressorStage (pairs.getData(), pairs.getSize(), sidechainBuffer, blockSettings, blockState);
}

//==============================================================================
void CompStrip::setAltKeyQuery (std::function<bool()> query)
{
    // An empty function is ignored, so the stored query can always be called.
    if (query)
        altKeyQuery() = std::move (query);
}

void CompStrip::recalculate (Parameter* parameter)
{
    if (parameter == &colourSwitch && altKeyQuery()())
    {
        // Alt-click switches the colouring of every instance in the process.
        const auto value = colourSwitch.getValue();
        // A copy taken under the registry lock; strips already at the new value are skipped.
        const auto instances = getRegisteredInstances();

        for (int i = instances.size(); --i >= 0;)
            if (auto* other = instances[i]; other != this && other->colourSwitch.getValue() != value)
                other->colourSwitch.setValue (value);
    }
    else if (parameter == &style)
    {
        const auto styles = loadStyles();
        // The style index picks an entry of the styles file.
        const auto index = (int) style.getValue();

        // An index the file has no entry for leaves the levels alone.
        if (auto* array = styles.getArray(); array != nullptr && index >= 0 && index < array->size())
        {
            const auto& entry = array->getReference (index);
            // A property the entry lacks keeps the current level.
            noise.setValue ((double) entry.getProperty ("noise", noise.getValue()));
            odd.setValue ((double) entry.getProperty ("odd", odd.getValue()));
            even.setValue ((double) entry.getProperty ("even", even.getValue()));
        }
    }

    // "order" is a host parameter: on the audio thread the message is left
    // to the meter timer.
    if (Parameter::areNotificationsDeferred())
        changePending = true;
    else
        sendChangeMessage();
}

juce::var CompStrip::loadStyles()
{
    const auto file = ProductFolders::getProductDataFolder().getChildFile ("styles.json");

    // No file, or content that is not a JSON array, yields an empty var.
    if (! file.existsAsFile())
        return {};

    auto parsed = OutsideText::parseJsonFile (file);
    return parsed.isArray() ? parsed : juce::var();
}

bool CompStrip::buildStyleOptions()
{
    const auto styles = loadStyles();
    // Options are rebuilt on each call, so the rows follow the file as it is now.
    style.clearOptions();

    auto* array = styles.getArray();

    if (array == nullptr || array->isEmpty())
        return false;

    for (int i = 0; i < array->size(); ++i)
        style.addOption (new ParameterOption (array->getReference (i).getProperty ("name", {}).toString(), {}, i));

    // Hooked up only once there are options to choose.
    style.setRecalculator (this);
    return true;
}

juce::Array<Parameter*> CompStrip::getPropertyParameters()
{
    auto rows = MultiFXChainElement::getPropertyParameters();

    // The style row appears only when the file has entries.
    if (buildStyleOptions())
        rows.add (&style);

    return rows;
}

//==============================================================================
void CompStrip::parameterMouseDown (Parameter* parameter, const juce::MouseEvent& event)
{
    // Alt-press on makeup clears both peak meters, so the release learns from fresh peaks.
    if (parameter != &makeup || ! event.mods.isAltDown())
        return;

    auto* pairs = getStatePairs().getData();

    if (getStatePairs().getSize() < (uint32_t) StripState::numPairs)
        return;

    SharedPair::store (pairs[StripState::inputPeak], Pairs::zero());
    SharedPair::store (pairs[StripState::outputPeak], Pairs::zero());
}

void CompStrip::parameterMouseUp (Parameter* parameter, const juce::MouseEvent& event)
{
    if (parameter != &makeup || ! event.mods.isAltDown())
        return;

    if (getStatePairs().getSize() < (uint32_t) StripState::numPairs)
        return;

    auto* pairs = getStatePairs().getData();
    const auto in = SharedPair::load (pairs[StripState::inputPeak]);
    const auto out = SharedPair::load (pairs[StripState::outputPeak]);

    // With no right input peak there is nothing to learn from.
    if (in[Pairs::rightLane] == 0.0)
        return;

    auto db = [] (double x) { return 20.0 * std::log10 (x); };
    // Takes the lane with the louder output. Example: out L 0.5 (-6.02 dB), R 0.25, in L 1.0: left
    // lane, makeup 6.02 dB.
    const int lane = db (out[Pairs::leftLane]) > db (out[Pairs::rightLane]) ? Pairs::leftLane : Pairs::rightLane;
    const auto learned = db (in[lane]) - db (out[lane]);

    // A zero peak in the lane gives an infinite difference, which is ignored.
    if (std::isfinite (learned))
        makeup.setValue (learned);
}

juce::String CompStrip::valueToText (Parameter* parameter)
{
    // Combines the base percentage text with the value and the current rate.
    if (parameter == &attack)
        return CompressorTimeText::attack (attack.PercentageParameter::valueToText (&attack), attack.getValue(),
                                           sampleRate);

    if (parameter == &release)
        return CompressorTimeText::release (release.PercentageParameter::valueToText (&release), release.getValue(),
                                            sampleRate);

    // Empty text for any other parameter.
    return {};
}

void CompStrip::timerCallback()
{
    // exchange clears the flag, so one pending change gives one message.
    if (changePending.exchange (false))
        sendChangeMessage();

    if (getStatePairs().getSize() < (uint32_t) StripState::numPairs)
        return;

    auto& held = getStatePairs().getData()[StripState::heldReduction];
    const auto h = SharedPair::load (held);
    // Held values are negative reductions; c is the larger one, positive. Example: h = (-3, -6)
    // gives c = 6.
    const auto c = -juce::jmin (h[0], h[1]);

    // A new higher reading restarts the fall at its slowest step.
    if (reduction.getValue() < c)
        meterFallStep = 0.1;

    reduction.setValue (c);

    // The step goes onto the value the compressor holds now, so a new peak
    // written since the read above is not lost.
    const auto step = meterFallStep;
    // Each tick moves the held value up toward 0 by a step that doubles: 0.1, 0.2, 0.4 and so on.
    SharedPair::update (held, [step] (double x, int) { return juce::jmin (0.0, x + step); });
    // The cap keeps the doubling bounded.
    meterFallStep = juce::jmin (2.0 * meterFallStep, 1.0e6);
}

//==============================================================================
juce::CriticalSection& CompStrip::getRegistryLock() { return registryLock(); }

juce::Array<CompStrip*> CompStrip::getRegisteredInstances()
{
    const juce::ScopedLock sl (registryLock());
    // Returns a copy so callers can iterate without the lock.
    return instanceRegistry();
}

CompStrip* CompStrip::getReferencedInstance() const
{
    const juce::ScopedLock sl (registryLock());
    return referencedInstance;
}

void CompStrip::relinkInstances()
{
    // The lock is recursive, so callers already holding it can call this.
    const juce::ScopedLock sl (registryLock());

    referencedInstance = nullptr;
    // The selection is cleared before the options it pointed at.
    masterChoice.setSelectedTag (0);
    masterChoice.clearOptions();

    for (auto* instance : instanceRegistry())
    {
        if (instance->instanceId == referencedId)
        {
            referencedInstance = instance;
            // Tags are the instances' addresses, meaningful only while the registry lists them.
            masterChoice.setSelectedTag ((juce::int64) (juce::pointer_sized_int) instance);
        }

        masterChoice.addOption (new ParameterOption ({}, this, (juce::int64) (juce::pointer_sized_int) instance, -1.0));
    }

    // With no live strip carrying referencedId, the strip follows itself.
    if (referencedInstance == nullptr)
        referencedInstance = this;

    // Publishes the links; blocks run only after this.
    linked.store (true, std::memory_order_release);

    sendChangeMessage();
}

bool CompStrip::optionChosen (Parameter*, ParameterOption* option)
{
    // A null option changes nothing and still reports true.
    if (option == nullptr)
        return true;

    const juce::ScopedLock sl (registryLock());

    for (auto* instance : instanceRegistry())
    {
        // A tag matching no live strip leaves referencedId as it was; the relink still runs.
        if ((juce::int64) (juce::pointer_sized_int) instance == option->getTag())
        {
            referencedId = instance->instanceId;
            break;
        }
    }

    relinkInstances();
    return true;
}

//==============================================================================
void CompStrip::writeXmlAttributes (juce::XmlElement& element, int flags)
{
    // Ids are written ahead of the base element's attributes.
    element.setAttribute ("instance_id", instanceId.toString());
    element.setAttribute ("referenced_id", referencedId.toString());
    MultiFXChainElement::writeXmlAttributes (element, flags);
}

void CompStrip::readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager)
{
    {
        const juce::ScopedLock sl (registryLock());

        if (element.hasAttribute ("instance_id"))
            instanceId = XmlText::parseUuid (element.getStringAttribute ("instance_id"));

        // A copied state must not give two live instances one identity.
        const auto& registry = instanceRegistry();

        // Another live strip already holding this id gives this one a fresh Uuid.
        for (int i = registry.size(); --i >= 0;)
            if (registry[i] != this && registry[i]->instanceId == instanceId)
                instanceId = juce::Uuid();

        if (element.hasAttribute ("referenced_id"))
            referencedId = XmlText::parseUuid (element.getStringAttribute ("referenced_id"));

        // Ids changed, so every strip relinks while the lock is still held.
        for (auto* instance : registry)
            instance->relinkInstances();
    }

    // Base attributes are read after the registry lock is released.
    MultiFXChainElement::readXmlAttributes (element, flags, undoManager);
}
