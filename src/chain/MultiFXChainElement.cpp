#include "chain/MultiFXChainElement.h"

#include "chain/MultiFXChain.h"
#include "dsp/VectorKernels.h"
#include "model/Translate.h"
#include "model/ZELKHistory.h"

MultiFXChainElement::MultiFXChainElement (int stateCount) : numStatePairs (juce::jmax (0, stateCount))
{
    initialise (true);
}

MultiFXChainElement::MultiFXChainElement (int stateCount, Member) : numStatePairs (juce::jmax (0, stateCount))
{
    initialise (false);
}

void MultiFXChainElement::initialise (bool withBlockRoad)
{
    statePairs.setSize ((uint32_t) numStatePairs);

    auto& translate = *Translate::getInstance();
    dry.setDisplayName ("dry through");
    dry.setDescription (translate.translate ("shared", "dryThrough"));
    dry.setIconName ("dry");
    mono.setDisplayName ("signal is mono");
    mono.setDescription (translate.translate ("shared", "signalIsMono"));

    for (auto* broadcaster : std::initializer_list<juce::ChangeBroadcaster*> { &dry, &mono, &parameters })
        broadcaster->addChangeListener (&changeRelay);

    setNumChannels (2, 2);

    if (! withBlockRoad)
        return;

    // Only an element that runs the block road gets oversamplers: a member
    // would never use them.
    realtimeSampler = std::make_unique<MultiOverSampler> (samplerTapsPerFactor);
    offlineSampler = std::make_unique<MultiOverSampler> (samplerTapsPerFactor);
    renderers.add (new MultiOverSampler::Renderer (realtimeSampler.get()));

    realtimeSampler->setName ("realtime oversampling");
    offlineSampler->setName ("offline oversampling");
    offlineSampler->setXmlPrefix ("offline");
    offlineSampler->linkTo (realtimeSampler.get());

    // Starts offline and switches, so that it listens to the real-time
    // oversampler only.
    setOffline (false);
}

MultiFXChainElement::~MultiFXChainElement()
{
    // The overlay's full editor shows this element's parameters: it goes
    // while they still exist.
    clearOverlay();
    masterReference.clear();

    if (runsBlockRoad())
    {
        realtimeSampler->removeListener (this);
        offlineSampler->removeListener (this);
    }

    renderers.clear();

    for (auto* broadcaster : std::initializer_list<juce::ChangeBroadcaster*> { &dry, &mono, &parameters })
        broadcaster->removeChangeListener (&changeRelay);
}

//==============================================================================
void MultiFXChainElement::passModulationInfo()
{
    for (int i = parameters.getNumParameters(); --i >= 0;)
        if (auto* p = parameters.getParameter (i))
            p->setInfo (this);

    // Not in the list, but targets all the same.
    for (auto* p : std::initializer_list<Parameter*> { &mono, &dry })
        p->setInfo (this);
}

//==============================================================================
MultiFXChain* MultiFXChainElement::getParentChain() const { return dynamic_cast<MultiFXChain*> (parentChain.get()); }

void MultiFXChainElement::setParentList (List* newList)
{
    AudioItem::setParentList (newList);
    parentChain = dynamic_cast<MultiFXChain*> (newList);
    passModulationInfo();
}

bool MultiFXChainElement::isInterestedInDraggedObjects (const juce::Array<DraggableObject*>& objects)
{
    for (auto* object : objects)
        if (canAccept (object))
            return true;

    if (auto* chain = getParentChain())
        return chain->isInterestedInDraggedObjects (objects);

    return false;
}

void MultiFXChainElement::draggedObjectsDropped (const juce::Array<DraggableObject*>& objects, int index,
                                                 ZELKHistory* history)
{
    for (auto* object : objects)
    {
        if (canAccept (object))
        {
            itemDropped (object);
            return;
        }
    }

    if (auto* chain = getParentChain())
        chain->draggedObjectsDropped (objects, index, history);
}

void MultiFXChainElement::setHistory (ZELKHistory* history) { AudioItem::setHistory (history); }

int MultiFXChainElement::getLatency() const { return runsBlockRoad() ? getActiveSampler().getLatency() : 0; }

juce::Array<Parameter*> MultiFXChainElement::getMainParameters()
{
    auto all = getEditorParameters();
    all.removeRange (5, all.size());
    return all;
}

juce::Array<Parameter*> MultiFXChainElement::getEditorParameters() { return parameters.copyParameters(); }

juce::Array<Parameter*> MultiFXChainElement::getSkinParameters()
{
    auto all = getEditorParameters();

    for (auto* p : getPropertyParameters())
        all.addIfNotAlreadyThere (p);

    return all;
}

void MultiFXChainElement::notifyLatencyListeners()
{
    for (int i = listeners.size(); --i >= 0;)
        if (auto* l = listeners[i])
            l->elementLatencyChanged (this);
}

void MultiFXChainElement::setNumChannels (int inputs, int outputs)
{
    numInputs = juce::jmax (0, inputs);
    numOutputs = juce::jmax (0, outputs);
}

juce::String MultiFXChainElement::getPropertiesTitle()
{
    if (auto* maker = getFactory())
        return maker->getName();

    return getName();
}

juce::String MultiFXChainElement::getIconName() const
{
    if (auto* maker = getFactory())
        return maker->getIconName();

    return "star";
}

void MultiFXChainElement::setUndoManager (juce::UndoManager* undoManager)
{
    AudioItem::setUndoManager (undoManager);

    auto* history = dynamic_cast<ZELKHistory*> (undoManager);

    for (int i = parameters.getNumParameters(); --i >= 0;)
        parameters.getParameter (i)->setHistory (history);
}

//==============================================================================
void MultiFXChainElement::prepare (double newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;
    resetStatePairs();

    if (runsBlockRoad())
        prepareBuffers (blockSize);
}

void MultiFXChainElement::resetStatePairs()
{
    // The size is set at construction; writing it again would race with the
    // meter tick that reads it on the message thread.
    if (statePairs.getSize() != (uint32_t) numStatePairs)
        statePairs.setSize ((uint32_t) numStatePairs);

    clearStatePairs (statePairs);
}

void MultiFXChainElement::prepareBuffers (int blockSize)
{
    if (! runsBlockRoad())
        return;

    const auto channels = juce::jmax (numInputs, numOutputs);
    auto& active = getActiveSampler();

    // New renderers follow the active oversampler: one bound to the idle one
    // would produce a rate the effect was never told.
    while (renderers.size() < channels)
        renderers.add (new MultiOverSampler::Renderer (&active));

    while (inputBuffers.size() < channels)
        inputBuffers.add (new PairBuffer());

    while (oversampledBuffers.size() < channels)
        oversampledBuffers.add (new PairBuffer());

    realtimeSampler->setHostRate (sampleRate);
    offlineSampler->setHostRate (sampleRate);

    // Renderers made earlier may follow an oversampler that "sync" has
    // since made the wrong one; the rate told and the rate produced agree
    // only when every renderer follows the active one.
    rebindRenderers();

    // Blocks are processed in pieces of at most this size (longer ones are
    // cut), so everything is sized for it here and at every rate change: no
    // block allocates, the first one included.
    if (blockSize > 0)
        maxBlockFrames = (uint32_t) std::min (blockSize, longestPiece);

    reserveFor ((uint32_t) getActiveSampler().getFactor());
}

void MultiFXChainElement::rebindRenderers()
{
    const ScopedSamplerLock realtimeLock (realtimeSampler->getLock());
    const ScopedSamplerLock offlineLock (offlineSampler->getLock());

    for (auto* renderer : renderers)
        renderer->followSampler (&getActiveSampler());
}

void MultiFXChainElement::latencyChanged (int)
{
    rebindRenderers();
    notifyLatencyListeners();
}

void MultiFXChainElement::rateChanged (double processingRate, double hostRate)
{
    if (hostRate > 0.0 && processingRate > 0.0)
        reserveFor ((uint32_t) std::ceil (processingRate / hostRate));
}

void MultiFXChainElement::reserveFor (uint32_t factor)
{
    if (maxBlockFrames == 0)
        return;

    // Up- and down-sampling exchange the input and oversampled buffers when
    // the factor is 1, so every one of them gets the oversampled size.
    const auto frames = maxBlockFrames * std::max (1u, factor);

    for (auto* b : inputBuffers)
        b->ensureCapacity (frames);

    for (auto* b : oversampledBuffers)
        b->ensureCapacity (frames);

    dryBuffer.ensureCapacity (frames);

    for (auto* r : renderers)
        r->reserve (maxBlockFrames);

    reserveOversampledFrames (frames);
}

void MultiFXChainElement::setOffline (bool shouldBeOffline)
{
    if (! runsBlockRoad())
        return;

    const ScopedSamplerLock realtimeLock (realtimeSampler->getLock());
    const ScopedSamplerLock offlineLock (offlineSampler->getLock());

    if (shouldBeOffline == offline)
        return;

    offline = shouldBeOffline;
    auto& active = getActiveSampler();
    auto& idle = offline ? *realtimeSampler : *offlineSampler;

    for (auto* renderer : renderers)
        renderer->followSampler (&active);

    idle.removeListener (this);
    active.addListener (this);
    active.notifyListeners();
}

//==============================================================================
void MultiFXChainElement::processPairs (PairBuffer&, PairBuffer&) {}

void MultiFXChainElement::resetProcessingState()
{
    clearStatePairs (statePairs);

    for (auto* renderer : renderers)
        renderer->reset();
}

bool MultiFXChainElement::allFinite (const float* samples, int numSamples) noexcept
{
    // Times zero, a finite sample is 0 and NaN or infinity is NaN, so the
    // sum is 0 exactly when every sample is finite: one test per channel.
    // Eight running sums, each its own chain of additions, so they run side
    // by side (in vectors) instead of one addition waiting on the next.
    constexpr int lanes = 8;
    float sums[lanes] = {};
    int n = 0;

    for (; n + lanes <= numSamples; n += lanes)
        for (int l = 0; l < lanes; ++l)
            sums[l] += samples[n + l] * 0.0f;

    for (; n < numSamples; ++n)
        sums[0] += samples[n] * 0.0f;

    float sum = 0.0f;

    for (auto s : sums)
        sum += s;

    return sum == 0.0f;
}

void MultiFXChainElement::processBlock (juce::AudioBuffer<float>& buffer)
{
    if (! runsBlockRoad())
        return;

    const ScopedSamplerLock realtimeLock (realtimeSampler->getLock());
    const ScopedSamplerLock offlineLock (offlineSampler->getLock());

    const auto total = buffer.getNumSamples();
    inputMeter.publish (buffer.getArrayOfReadPointers(), buffer.getNumChannels(), total);

    if (maxBlockFrames == 0 || total <= (int) maxBlockFrames)
    {
        processChunk (buffer);
        outputMeter.publish (buffer.getArrayOfReadPointers(), buffer.getNumChannels(), total);
        return;
    }

    // Blocks longer than a piece (announced or not) are cut into pieces:
    // every buffer stays within what prepare sized, and the output is the
    // same for any split.
    for (int start = 0; start < total; start += (int) maxBlockFrames)
    {
        const auto length = juce::jmin ((int) maxBlockFrames, total - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        processChunk (piece);
    }

    outputMeter.publish (buffer.getArrayOfReadPointers(), buffer.getNumChannels(), total);
}

void MultiFXChainElement::processChunk (juce::AudioBuffer<float>& buffer)
{
    const int available = juce::jmin (renderers.size(), inputBuffers.size(), oversampledBuffers.size());

    if (available == 0 || buffer.getNumChannels() == 0)
        return;

    readInput (buffer, available);

    auto& processed = *oversampledBuffers.getUnchecked (0);
    const auto processedFrames = processed.getSize();

    // "dry" 0 costs nothing: no copy, no mix (a parameter never holds NaN).
    const double dryLevel = dry.getValue();
    const bool withDry = dryLevel != 0.0;

    if (withDry)
    {
        dryBuffer.setSize (processedFrames);

        for (uint32_t n = 0; n < processedFrames; ++n)
            dryBuffer[n] = processed[n] * dryLevel;
    }

    processPairs (processed, statePairs);

    if (withDry)
        for (uint32_t n = 0; n < processedFrames; ++n)
            processed[n] += dryBuffer[n];

    writeOutput (buffer, available);
    silenceNonFiniteOutput (buffer);
}

void MultiFXChainElement::readInput (const juce::AudioBuffer<float>& buffer, int numPairBuffers)
{
    const auto numFrames = (uint32_t) buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    // Pairs of channels, or one channel in both lanes.
    const int s = isStereoInput() ? 1 : 0;

    for (int p = 0; p < numPairBuffers; ++p)
    {
        const int i = p * (s + 1);

        if (i >= numInputs || i >= numChannels)
            break;

        auto& input = *inputBuffers.getUnchecked (p);
        input.setSize (numFrames);

        const float* first = buffer.getReadPointer (i);
        const float* second = buffer.getReadPointer (juce::jmin (i + s, numChannels - 1));
        auto* pairs = input.getData();

        if (const auto* kernels = VectorKernels::active())
            kernels->channelsToPairs (first, second, reinterpret_cast<double*> (pairs), numFrames);
        else
            for (uint32_t n = 0; n < numFrames; ++n)
                pairs[n] = Pairs::fromChannels ((double) first[n], (double) second[n]);

        renderers.getUnchecked (p)->upsample (input, *oversampledBuffers.getUnchecked (p));
    }
}

void MultiFXChainElement::writeOutput (juce::AudioBuffer<float>& buffer, int numPairBuffers)
{
    const auto numFrames = (uint32_t) buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    // Pairs of channels, or a single output channel that takes the second
    // channel's lane.
    const int t = isStereoOutput() ? 1 : 0;

    for (int p = 0; p < numPairBuffers; ++p)
    {
        const int j = p * (t + 1);

        if (j >= numOutputs || j >= numChannels)
            break;

        auto& output = *inputBuffers.getUnchecked (p);
        renderers.getUnchecked (p)->downsample (*oversampledBuffers.getUnchecked (p), output);

        const auto frames = juce::jmin (numFrames, output.getSize());
        const auto* pairs = output.getData();

        if (t == 1 && j + 1 < numChannels)
        {
            float* left = buffer.getWritePointer (j);
            float* right = buffer.getWritePointer (j + 1);

            if (const auto* kernels = VectorKernels::active())
            {
                kernels->pairsToChannels (reinterpret_cast<const double*> (pairs), left, right, frames);
            }
            else
            {
                for (uint32_t n = 0; n < frames; ++n)
                {
                    left[n] = (float) pairs[n][Pairs::leftLane];
                    right[n] = (float) pairs[n][Pairs::rightLane];
                }
            }
        }
        else
        {
            float* single = buffer.getWritePointer (j);

            for (uint32_t n = 0; n < frames; ++n)
                single[n] = (float) pairs[n][t == 1 ? Pairs::leftLane : Pairs::rightLane];
        }
    }
}

void MultiFXChainElement::silenceNonFiniteOutput (juce::AudioBuffer<float>& buffer)
{
    // Presets are applied unclamped, so a stored value can overflow a gain
    // stage. NaN or infinity never goes to the host: such a block is replaced
    // by silence and the effect restarts from a clean state.
    const auto numFrames = buffer.getNumSamples();
    const int written = juce::jmin (numOutputs, buffer.getNumChannels());
    bool finite = true;

    for (int c = 0; c < written && finite; ++c)
        finite = allFinite (buffer.getReadPointer (c), numFrames);

    if (finite)
        return;

    for (int c = 0; c < written; ++c)
        buffer.clear (c, 0, numFrames);

    resetProcessingState();
}

//==============================================================================
void MultiFXChainElement::writeXmlAttributes (juce::XmlElement& element, int flags)
{
    if (auto* maker = getFactory())
        element.setAttribute ("typename", maker->getName());

    mono.writeParameterXml (element, flags);
    dry.writeParameterXml (element, flags);
    AudioItem::writeXmlAttributes (element, flags);

    // A member writes no oversampler settings (it has none); members are
    // never written on their own anyway.
    if (runsBlockRoad())
    {
        realtimeSampler->writeXml (element, flags);
        offlineSampler->writeXml (element, flags);
    }

    parameters.writeXml (element, flags);
}

void MultiFXChainElement::readXmlAttributes (const juce::XmlElement& element, int flags, juce::UndoManager* undoManager)
{
    AudioItem::readXmlAttributes (element, flags, undoManager);

    if (runsBlockRoad())
    {
        realtimeSampler->readXml (element, flags, undoManager);
        offlineSampler->readXml (element, flags, undoManager);
    }

    mono.readParameterXml (element, flags, undoManager);
    dry.readParameterXml (element, flags, undoManager);
    parameters.readXml (element, flags, undoManager);
}
