// Heap memory one instance holds: the channel strip element on its own, and
// a whole plug-in instance before and after it is prepared (48 kHz, blocks
// of 512). Figures are live heap bytes (glibc's mallinfo2) taken after
// construction minus before, so they include everything the instance
// allocates and nothing it frees again.
#include "frame/ZELKFrame.h"
#include "strip/CompStrip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <malloc.h>

#include <cstdio>
#include <memory>

namespace
{
size_t liveHeapBytes() { return mallinfo2().uordblks; }

template <typename Make>
size_t heapBytesOf (Make&& make, std::shared_ptr<void>& keep)
{
    const auto before = liveHeapBytes();
    keep = make();
    return liveHeapBytes() - before;
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;

    // One of each first, so that process-wide tables (translations, look,
    // registries) are already built and not counted against the instance.
    {
        CompStrip warmStrip;
        std::unique_ptr<juce::AudioProcessor> warmProcessor (createPluginFilter());
    }

    std::shared_ptr<void> strip, processor;
    const auto stripBytes = heapBytesOf ([] { return std::make_shared<CompStrip>(); }, strip);
    const auto processorBytes =
        heapBytesOf ([] { return std::shared_ptr<juce::AudioProcessor> (createPluginFilter()); }, processor);

    auto& p = *static_cast<juce::AudioProcessor*> (processor.get());
    const auto beforePrepare = liveHeapBytes();
    p.setPlayConfigDetails (2, 2, 48000.0, 512);
    p.prepareToPlay (48000.0, 512);
    const auto prepareBytes = liveHeapBytes() - beforePrepare;

    std::printf ("sizeof(CompStrip)                 %zu bytes\n", sizeof (CompStrip));
    std::printf ("CompStrip, heap                   %zu bytes\n", stripBytes);
    std::printf ("plug-in instance, heap            %zu bytes\n", processorBytes);
    std::printf ("  + prepared at 48 kHz / 512      %zu bytes\n", prepareBytes);
    std::printf ("  = prepared instance             %zu bytes\n", processorBytes + prepareBytes);
    return 0;
}
