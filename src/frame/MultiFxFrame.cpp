#include "frame/MultiFxFrame.h"
#include "model/LockOrder.h"

#include "chain/MultiOverSampler.h"
#include "model/Translate.h"
#include "product/Product.h"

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
    const ScopedProcessLock sl (getProcessLock());

    if (auto* p = getProduct())
        p->prepare (sampleRate, maximumExpectedSamplesPerBlock);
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
    auto& lock = getProcessLock();

    if (mayWait)
        lock.enter();
    else if (! lock.tryEnter())
    {
        ringResizePending = true;
        return false;
    }

    {
        const juce::ScopedLock sl (ringLock);

        if (ringLength.load() == (int) a.size() && (int) a.size() != bypassDelay.getLength())
            bypassDelay.swapRings (a, b);
    }

    lock.exit();
    // The old rings are freed here, outside the lock.
    return true;
}

void MultiFxFrame::flushDeferredNotifications()
{
    ZELKFrame::flushDeferredNotifications();

    if (ringResizePending.exchange (false))
        resizeBypassRings (! SamplerLock::isAnyHeldByCurrentThread());
}
