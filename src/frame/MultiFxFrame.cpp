#include "frame/MultiFxFrame.h"
#include "model/LockOrder.h"

#include "chain/MultiOverSampler.h"
#include "frame/HostParameter.h"
#include "model/Translate.h"
#include "product/Product.h"

#include <utility>

MultiFxFrame::MultiFxFrame() = default;

MultiFxFrame::~MultiFxFrame()
{
    // Released when the last base goes (see MessageThreadHold).
    holdMessageThread();
    masterReference.clear();
    bypassDelay.setLength (0);
    productRef = nullptr;
}

void MultiFxFrame::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    {
        const ScopedProcessLock sl (getProcessLock());

        if (auto* p = getProduct())
            p->prepare (sampleRate, maximumExpectedSamplesPerBlock);
    }

    // The LV2 wrapper prepares once it listens to the parameters: from now
    // on what is announced reaches the host.
    prepared = true;
}

void MultiFxFrame::releaseResources()
{
    if (auto* p = getProduct())
        p->release();
}

void MultiFxFrame::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto compensating = compensate.isOn();

    if (isBypassed())
    {
        if (! compensating)
            return;

        const ScopedProcessLock sl (getProcessLock());
        bypassDelay.process (buffer);
        return;
    }

    // A state restore suspends processing and reads without the process
    // lock. The framework's wrappers check this already; callers that drive
    // the processor directly (the renderer, tests) are covered here. The
    // lock is recursive and the wrappers hold it around every block anyway.
    const juce::ScopedLock callbackSl (getCallbackLock());

    if (isSuspended())
    {
        buffer.clear();
        return;
    }

    const ScopedProcessLock sl (getProcessLock());

    if (compensating)
        bypassDelay.prime (buffer);

    if (auto* p = productRef.get())
    {
        // Flush-to-zero and denormals-are-zero for the element only.
        const juce::ScopedNoDenormals noDenormals;
        p->processBlock (buffer);
    }
}

void MultiFxFrame::setNonRealtime (bool isNonRealtime) noexcept
{
    const ScopedProcessLock sl (getProcessLock());

    if (auto* p = getProduct())
        p->setNonRealtime (isNonRealtime);
}

void MultiFxFrame::attach (Product& newProduct)
{
    productRef = &newProduct;
    compensate.setDisplayName ("compensate latency on bypass");
    compensate.setDescription (Translate::getInstance()->translate ("shared", "compensateLatencyBypass"));
    tellHost.setDisplayName ("tell the host about edits");
    tellHost.setDescription (Translate::getInstance()->translate ("shared", "tellHostAboutEdits"));
}

void MultiFxFrame::setLatency (int samples)
{
    samples = juce::jmax (0, samples);

    {
        // A restore on the host's thread and a settings change on the
        // message thread may report at once; the framework's own latency
        // field is a plain integer. A leaf lock: the audio thread never
        // takes it.
        const juce::ScopedLock sl (latencyLock);
        setLatencySamples (samples);
        ringLength.store (samples);
    }

    resizeBypassRings (false);
}

bool MultiFxFrame::resizeBypassRings (bool mayWait)
{
    const auto samples = ringLength.load();

    {
        const juce::ScopedLock sl (ringLock);

        if (samples == bypassDelay.getLength())
            return true;
    }

    // Allocated before any lock is taken.
    std::vector<float> a ((size_t) samples, 0.0f), b ((size_t) samples, 0.0f);

    // Only a thread that holds no oversampler lock may wait for the process
    // lock (the audio thread takes that one first). Everyone else tries:
    // the process lock is recursive, so a caller inside it (prepare, undo)
    // always succeeds; when a block is running elsewhere, the rings are
    // swapped by the message thread's next flush instead.
    auto& process = getProcessLock();

    if (mayWait)
        process.enter();
    else if (! process.tryEnter())
    {
        ringResizePending = true;
        return false;
    }

    {
        const juce::ScopedLock sl (ringLock);

        if (ringLength.load() == (int) a.size() && (int) a.size() != bypassDelay.getLength())
            bypassDelay.swapRings (a, b);
    }

    process.exit();
    // The old rings are freed here, outside the lock.
    return true;
}

void MultiFxFrame::flushDeferredNotifications()
{
    ZELKFrame::flushDeferredNotifications();
    announceChangesToHost();

    if (ringResizePending.exchange (false))
        resizeBypassRings (! SamplerLock::isAnyHeldByCurrentThread());
}

//==============================================================================
void MultiFxFrame::setStateFromXml (const juce::XmlElement& xml)
{
    ZELKFrame::setStateFromXml (xml);

    // An LV2 host keeps what it had before the restore, whatever that was.
    if (wrapperType == wrapperType_LV2)
        for (auto* p : getParameters())
            if (auto* adapter = dynamic_cast<HostParameter*> (p))
                adapter->forgetHostView();
}

void MultiFxFrame::rememberStartValues()
{
    for (auto* p : getParameters())
        if (auto* adapter = dynamic_cast<HostParameter*> (p))
            adapter->rememberStartValue();
}

void MultiFxFrame::factoryValuesReached()
{
    // Once: a later reload of the default state is not the factory's.
    if (std::exchange (factoryValuesTaken, true))
        return;

    for (auto* p : getParameters())
        if (auto* adapter = dynamic_cast<HostParameter*> (p))
            adapter->rememberFactoryValue();
}

HostParameter* MultiFxFrame::adapterFor (const ::Parameter& parameter) const
{
    const auto& published = const_cast<MultiFxFrame*> (this)->getPluginParameters();

    for (int i = 0; i < published.getNumParameters(); ++i)
        if (published.getParameter (i) == &parameter)
            return dynamic_cast<HostParameter*> (getParameters()[i]);

    return nullptr;
}

void MultiFxFrame::announceChangesToHost()
{
    const auto lv2 = wrapperType == wrapperType_LV2;

    // Before the LV2 wrapper prepares, it does not listen yet: what it would
    // miss stays unknown and goes out with the first flush after.
    if (lv2 && ! prepared.load())
        return;

    // Otherwise what changed is taken as known either way, so switching the
    // setting on later sends only what changes from then on.
    const auto announce = lv2 || tellHost.isOn();

    for (auto* p : getParameters())
    {
        if (auto* adapter = dynamic_cast<HostParameter*> (p))
        {
            float value = 0.0f;

            if (adapter->takeChangeForHost (value) && announce)
                adapter->sendValueChangedMessageToListeners (value);
        }
    }
}

void MultiFxFrame::editGestureBegan (::Parameter& parameter)
{
    if (! tellHost.isOn())
        return;

    if (auto* adapter = adapterFor (parameter))
        openGestures.addIfNotAlreadyThere (adapter->getHostIndex());
}

void MultiFxFrame::editGestureChanged (::Parameter& parameter)
{
    // Without the setting the flush announces edits (under LV2 only).
    if (! tellHost.isOn())
        return;

    auto* adapter = adapterFor (parameter);
    float value = 0.0f;

    if (adapter == nullptr || ! adapter->takeChangeForHost (value))
        return;

    // The begin goes out with the first value, so a click that changes
    // nothing sends the host nothing.
    const auto index = adapter->getHostIndex();

    if (openGestures.contains (index) && ! begunGestures.contains (index))
    {
        begunGestures.add (index);
        adapter->beginChangeGesture();
    }

    adapter->sendValueChangedMessageToListeners (value);
}

void MultiFxFrame::editGestureEnded (::Parameter& parameter)
{
    auto* adapter = adapterFor (parameter);

    if (adapter == nullptr)
        return;

    editGestureChanged (parameter);
    const auto index = adapter->getHostIndex();

    if (begunGestures.contains (index))
    {
        begunGestures.removeFirstMatchingValue (index);
        adapter->endChangeGesture();
    }

    openGestures.removeFirstMatchingValue (index);
}
