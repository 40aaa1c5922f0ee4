#include "frame/MultiFxFrame.h"

#include "product/Product.h"
#include "product/Translate.h"

MultiFxFrame::MultiFxFrame() = default;

MultiFxFrame::~MultiFxFrame()
{
    masterReference.clear();
    bypassDelay.setLength (0);
    productRef = nullptr;
}

void MultiFxFrame::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::ScopedLock sl (getProcessLock());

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

        const juce::ScopedLock sl (getProcessLock());
        bypassDelay.process (buffer);
        return;
    }

    const juce::ScopedLock sl (getProcessLock());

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
    const juce::ScopedLock sl (getProcessLock());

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
    setLatencySamples (samples);

    if (samples == bypassDelay.getLength())
        return;

    std::vector<float> a ((size_t) samples, 0.0f), b ((size_t) samples, 0.0f);

    {
        const juce::ScopedLock sl (getProcessLock());

        if (samples == bypassDelay.getLength())
            return;

        bypassDelay.swapRings (a, b);
    }
    // The old rings are freed here, outside the lock.
}
