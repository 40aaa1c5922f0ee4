#pragma once

#include "frame/MultiFxFrame.h"
#include "product/MultiFxProduct.h"
#include "strip/CompStrip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>

/** One instance as a host makes it (createPluginFilter), with typed access
    to its parts. */
struct PluginInstance
{
    std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };
    MultiFxFrame& frame = dynamic_cast<MultiFxFrame&> (*processor);
    MultiFxProduct& product = dynamic_cast<MultiFxProduct&> (*frame.getProduct());
    CompStrip& strip = dynamic_cast<CompStrip&> (*product.getElement());

    void prepare (double rate, int blockSize, int channels = 2)
    {
        processor->setPlayConfigDetails (channels, channels, rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
    }

    /** Real-time oversampling: ratio index (0 = x1, 1 = x2, ...), filter family. */
    void setOversampling (int ratioIndex, bool linearPhase = true)
    {
        strip.getRealtimeSampler().getTypeParameter().setValue (linearPhase ? 1.0 : 0.0);
        strip.getRealtimeSampler().getRatioParameter().setValue (ratioIndex);
    }
};

/** Sets the format the next instance is made for, before the instance's
    own members are built (a base constructed first). */
struct MadeAsLv2
{
    MadeAsLv2() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2); }
};

/** An instance made as the LV2 wrapper makes it. */
struct Lv2Instance : MadeAsLv2,
                     PluginInstance
{
    Lv2Instance() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

/** Two channels of steady, different sines starting at `offset` frames. */
inline juce::AudioBuffer<float> stereoTone (int frames, int offset = 0)
{
    juce::AudioBuffer<float> b (2, frames);

    for (int n = 0; n < frames; ++n)
    {
        b.setSample (0, n, 0.5f * (float) std::sin (0.05 * (n + offset)));
        b.setSample (1, n, 0.4f * (float) std::sin (0.03 * (n + offset)));
    }

    return b;
}
