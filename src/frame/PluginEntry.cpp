// The plug-in's entry point: JUCE's format wrappers call createPluginFilter
// for every new instance. The frame owns the product, the product owns the
// channel strip made by its factory.

#include "frame/MultiFxFrame.h"
#include "product/MultiFxProduct.h"
#include "strip/CompStrip.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Hosts may build an instance on a thread of their own while the
    // plug-in's message thread runs: nothing of it may run half built.
    const ScopedMessageThreadHold hold;
    auto frame = std::make_unique<MultiFxFrame>();
    new MultiFxProduct (*frame, std::make_unique<CompStrip::Factory>()); // registers with, and is owned by, the frame
    frame->rememberStartValues();
    return frame.release();
}
