#include "chain/MultiOverSampler.h"

#include "model/LockYield.h"

#include "dsp/KaiserSinc.h"
#include "dsp/VectorKernels.h"
#include "model/Translate.h"
#include "model/XmlText.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int maximumRatio = 6; // x64

// The smallest number of 2x stages whose factor reaches at least `factor`,
// and the largest whose factor does not exceed it.
int stagesAtLeast (int factor)
{
    int s = 0;

    while ((1 << s) < factor)
        ++s;

    return s;
}

int stagesAtMost (int factor)
{
    int s = 0;

    while ((2 << s) <= factor)
        ++s;

    return s;
}
} // namespace

namespace
{
thread_local int samplerLocksHeld = 0;
}

void SamplerLock::enter() const noexcept
{
    lock.enter();
    ++samplerLocksHeld;
    LockYield::holdingInnerLock();
}

bool SamplerLock::tryEnter() const noexcept
{
    if (! lock.tryEnter())
        return false;

    ++samplerLocksHeld;
    LockYield::holdingInnerLock();
    return true;
}

void SamplerLock::exit() const noexcept
{
    --samplerLocksHeld;
    LockYield::releasedInnerLock();
    lock.exit();
}

bool SamplerLock::isAnyHeldByCurrentThread() noexcept { return samplerLocksHeld > 0; }

//==============================================================================
MultiOverSampler::MultiOverSampler (int taps) :
    SimpleNamableObject ("Oversampler"),
    ratio (std::make_unique<SimpleParameter> ("ratio", 0.0, (double) maximumRatio, 0.0)),
    type (std::make_unique<SimpleParameter> ("type", 0.0, 1.0, 0.0)),
    minRate (std::make_unique<SimpleParameter> ("minRate", 20000.0, 1000000.0, 20000.0)),
    sync (std::make_unique<OnOffParameter> ("sync", false)),
    tapsPerFactor (taps)
{
    ratio->setDisplayName ("oversampling ratio");

    for (int k = 0; k <= maximumRatio; ++k)
        ratio->addOption (new ParameterOption ("x" + juce::String (1 << k), {}, (double) k));

    type->setDisplayName ("oversampling filter type");
    type->addOption (new ParameterOption ("polyphase", {}, (double) polyphase));
    type->addOption (new ParameterOption ("linearphase", {}, (double) linearPhase));
    type->setValue (linearPhase);

    minRate->setDisplayName ("minimum sample rate");

    // Help texts: the same four for every oversampler.
    auto* texts = Translate::getInstance();
    minRate->setDescription (texts->translate ("OverSampler", 0));
    ratio->setDescription (texts->translate ("OverSampler", 1));
    type->setDescription (texts->translate ("OverSampler", 2));
    sync->setDescription (texts->translate ("OverSampler", 3));

    for (auto* p : std::initializer_list<Parameter*> { ratio.get(), type.get(), minRate.get(), sync.get() })
        p->addListener (this);

    configure();
}

MultiOverSampler::~MultiOverSampler()
{
    if (auto* other = linkedSampler.get())
        watchLinkedSettings (other, false);

    masterReference.clear();
}

//==============================================================================
int MultiOverSampler::getMode() const { return juce::roundToInt (type->getValue()); }

bool MultiOverSampler::isSynced() const { return linkedSampler.get() != nullptr && sync->isOn(); }

void MultiOverSampler::configure()
{
    {
        const ScopedSamplerLock sl (samplerLock);
        configureLocked();
    }

    // The filters and the rate are in place: a waiting audio thread may run
    // a block before the latency goes out (which only the bypass path and
    // the host's report read).
    LockYield::giveWay();
    callLatencyListeners();
}

void MultiOverSampler::configureLocked()
{
    // While synced, the linked oversampler's settings decide, so that this
    // one tells its listeners (and reports as latency) exactly what the
    // renderers that follow the linked one produce.
    const auto* source = this;

    if (auto* other = linkedSampler.get(); other != nullptr && sync->isOn())
        source = other;

    const auto newMode = source->getMode();
    auto newStages = juce::jlimit (0, maximumRatio, juce::roundToInt (source->ratio->getValue()));
    auto newFactor = 1 << newStages;

    // Raise the factor to the smallest integer whose rate lies strictly above
    // the minimum rate, when the requested power of two does not reach it.
    const auto host = hostRate.load();
    const auto lowest = source->minRate->getValue();

    if (host > 0.0 && lowest > host)
    {
        const auto x = (int) juce::jmin ((double) maximumFactor - 1.0, std::floor (lowest / host));

        if (x >= newFactor)
        {
            newFactor = x + 1;
            newStages = stagesAtMost (newFactor);
        }
    }

    // The half-band cascade only doubles: a factor that is not a power of
    // two (3 and the like) becomes the next power of two, so that the rate
    // told is the rate the cascade produces.
    if (newMode == polyphase && newFactor != (1 << newStages))
    {
        newStages = stagesAtLeast (newFactor);
        newFactor = 1 << newStages;
    }

    mode = newMode;
    stages = newStages;
    factor = newFactor;
    latency = (newStages != 0 && newMode == linearPhase) ? tapsPerFactor : 0;

    callListeners();
}

void MultiOverSampler::callListeners()
{
    const ScopedSamplerLock sl (samplerLock);
    const auto host = hostRate.load();
    const auto rate = factor.load() * host;

    for (int i = 0; i < listeners.size(); ++i)
        listeners.getUnchecked (i)->rateChanged (rate, host);
}

void MultiOverSampler::callLatencyListeners()
{
    juce::Array<Listener*> toTell;

    {
        const ScopedSamplerLock sl (samplerLock);
        toTell = listeners;
    }

    const auto frames = getLatency();

    for (auto* l : toTell)
        l->latencyChanged (frames);
}

void MultiOverSampler::parameterChanged (Parameter*) { configure(); }

//==============================================================================
void MultiOverSampler::setHostRate (double rate)
{
    {
        const ScopedSamplerLock sl (samplerLock);
        hostRate = rate;

        // The minimum-rate rule depends on the host rate, so a new host rate
        // is a new configuration (which tells the listeners once).
        configureLocked();
    }

    callLatencyListeners();
}

void MultiOverSampler::notifyListeners()
{
    callListeners();
    callLatencyListeners();
}

void MultiOverSampler::linkTo (MultiOverSampler* other)
{
    if (other == this)
        return;

    const ScopedSamplerLock sl (samplerLock);

    if (auto* previous = linkedSampler.get())
        watchLinkedSettings (previous, false);

    linkedSampler = other;

    if (other != nullptr)
    {
        watchLinkedSettings (other, true);
        sync->setDisplayName ("same as: " + other->getName());
    }
    else
    {
        sync->setDisplayName ({});
    }

    if (sync->isOn())
        configureLocked();
}

void MultiOverSampler::watchLinkedSettings (MultiOverSampler* other, bool watch)
{
    for (auto* p : { other->ratio.get(), other->type.get(), other->minRate.get() })
    {
        if (watch)
            p->addListener (this);
        else
            p->removeListener (this);
    }
}

void MultiOverSampler::addListener (Listener* listener)
{
    const ScopedSamplerLock sl (samplerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void MultiOverSampler::removeListener (Listener* listener)
{
    const ScopedSamplerLock sl (samplerLock);
    listeners.removeAllInstancesOf (listener);
}

//==============================================================================
void MultiOverSampler::writeXmlAttributes (juce::XmlElement& element, int)
{
    XmlText::setDouble (element, "minRate", minRate->getValue());
    element.setAttribute ("ratio", juce::roundToInt (ratio->getValue()));
    element.setAttribute ("mode", getMode());
}

void MultiOverSampler::readXmlAttributes (const juce::XmlElement& element, int, juce::UndoManager*)
{
    // Each set reconfigures; an absent minimum rate reads as 0, which the
    // range raises to its lowest value.
    ratio->setValue (element.getIntAttribute ("ratio", 1));
    type->setValue (element.getIntAttribute ("mode", linearPhase));
    minRate->setValue (XmlText::getFiniteDouble (element, "minRate", 0.0));
}

juce::Array<Parameter*> MultiOverSampler::getPropertyParameters() const
{
    juce::Array<Parameter*> rows;

    if (linkedSampler.get() != nullptr)
        rows.add (sync.get());

    rows.add (ratio.get());
    rows.add (type.get());
    rows.add (minRate.get());
    return rows;
}

//==============================================================================
MultiOverSampler::Renderer::~Renderer()
{
    if (auto* sampler = followed.get())
        sampler->removeListener (this);
}

void MultiOverSampler::Renderer::followSampler (MultiOverSampler* sampler)
{
    auto* target = sampler;

    if (sampler != nullptr && sampler->isSynced())
        target = sampler->getLinkedSampler();

    if (target == followed.get())
        return;

    if (auto* old = followed.get())
        old->removeListener (this);

    followed = target;

    if (target != nullptr)
    {
        const ScopedSamplerLock sl (target->getLock());
        target->addListener (this);
        rebuild();
    }
    else
    {
        rebuild();
    }
}

void MultiOverSampler::Renderer::rateChanged (double, double) { rebuild(); }

std::vector<double> MultiOverSampler::Renderer::designTaps (int perFactor, int newFactor, double host)
{
    const auto numTaps = perFactor * newFactor + 1;
    const auto processingRate = host * newFactor;

    // c = 2 * cut-off / processing rate. Above 1 / factor the filter would
    // pass images below the host's Nyquist frequency; above 1 the sine
    // would alias and the "low pass" would no longer be one.
    auto c = 1.0 / newFactor;

    if (processingRate > 0.0 && std::isfinite (processingRate))
        c = juce::jmin (c, 2.0 * cutoffFrequency / processingRate);

    return KaiserSinc::design (numTaps, c, kaiserBeta);
}

void MultiOverSampler::Renderer::rebuild()
{
    auto* sampler = followed.get();

    stages = sampler != nullptr ? sampler->getStages() : 0;
    factor = sampler != nullptr ? sampler->getFactor() : 1;
    mode = sampler != nullptr ? sampler->getConfiguredMode() : linearPhase;

    upStages.assign ((size_t) stages, HalfBandStage());
    downStages.assign ((size_t) stages, HalfBandStage());

    if (stages == 0)
    {
        taps.clear();
        firUp.prepare (taps, 1);
        firDown.prepare (taps, 1);
        return;
    }

    taps = designTaps (sampler->getTapsPerFactor(), factor, sampler->getHostRate());
    firUp.prepare (taps, factor);
    firDown.prepare (taps, factor);
    applyReserve();
}

void MultiOverSampler::Renderer::reserve (uint32_t maxHostFrames)
{
    reservedHostFrames = std::max (reservedHostFrames, maxHostFrames);
    applyReserve();
}

void MultiOverSampler::Renderer::applyReserve()
{
    if (stages == 0 || reservedHostFrames == 0)
        return;

    firUp.reserve (reservedHostFrames);
    firDown.reserve (reservedHostFrames * (uint32_t) factor);

    if (stages > 1)
        scratch.ensureCapacity (reservedHostFrames << (stages - 1));
}

void MultiOverSampler::Renderer::upsample (PairBuffer& input, PairBuffer& output)
{
    const auto n = input.getSize();

    if (stages == 0)
    {
        input.swapWith (output);
        return;
    }

    if (mode == linearPhase)
    {
        output.setSize (n * (uint32_t) factor);
        firUp.process (input.getData(), n, output.getData());
        return;
    }

    // Ping-pong between output and scratch so that the last stage writes
    // into output.
    output.setSize (n << stages);

    if (stages > 1)
        scratch.ensureCapacity (n << (stages - 1));

    const StereoPair* source = input.getData();
    auto count = n;
    const auto* kernels = VectorKernels::active();

    for (int s = 0; s < stages; ++s)
    {
        auto* destination = ((stages - 1 - s) % 2 == 0) ? output.getData() : scratch.getData();
        auto& stage = upStages[(size_t) s];

        if (kernels != nullptr)
            kernels->halfBandUp (stage, reinterpret_cast<const double*> (source), count,
                                 reinterpret_cast<double*> (destination));
        else
            stage.upsample (source, count, destination);

        source = destination;
        count *= 2;
    }
}

void MultiOverSampler::Renderer::downsample (PairBuffer& input, PairBuffer& output)
{
    const auto n = input.getSize();

    if (stages == 0)
    {
        input.swapWith (output);
        return;
    }

    if (mode == linearPhase)
    {
        output.ensureCapacity (firDown.getOutputCount (n));
        output.setSize (firDown.process (input.getData(), n, output.getData()));
        return;
    }

    // The first stage halves into output, the others halve in place there.
    output.ensureCapacity (n / 2 + 1);
    const auto* kernels = VectorKernels::active();
    auto halve = [kernels] (HalfBandStage& stage, const StereoPair* from, uint32_t frames, StereoPair* to)
    {
        return kernels != nullptr ? kernels->halfBandDown (stage, reinterpret_cast<const double*> (from), frames,
                                                           reinterpret_cast<double*> (to))
                                  : stage.downsample (from, frames, to);
    };

    auto count = halve (downStages[0], input.getData(), n, output.getData());

    for (int s = 1; s < stages; ++s)
        count = halve (downStages[(size_t) s], output.getData(), count, output.getData());

    output.setSize (count);
}

void MultiOverSampler::Renderer::reset() noexcept
{
    for (auto& stage : upStages)
        stage.reset();

    for (auto& stage : downStages)
        stage.reset();

    firUp.reset();
    firDown.reset();
}
