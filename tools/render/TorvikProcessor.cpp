#include "TorvikProcessor.h"

#include "dsp/CompStrip.h"
#include "dsp/SharedPair.h"
#include "dsp/StripState.h"
#include "frame/ZELKFrame.h"
#include "product/MultiFxProduct.h"

namespace
{
MultiFxProduct* productOf (juce::AudioProcessor& processor)
{
    if (auto* frame = dynamic_cast<ZELKFrame*> (&processor))
        return dynamic_cast<MultiFxProduct*> (frame->getProduct());

    return nullptr;
}

CompStrip* stripOf (juce::AudioProcessor& processor)
{
    if (auto* product = productOf (processor))
        return dynamic_cast<CompStrip*> (product->getElement());

    return nullptr;
}

/** A preset named like the text (file name without ".xml", any case),
    searched in the user presets first, then the factory presets. */
juce::File findPresetByName (PresetListBase& list, const juce::String& name)
{
    for (const auto& folder : { list.getUserFolder(), list.getFactoryFolder() })
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*.xml"))
            if (file.getFileNameWithoutExtension().equalsIgnoreCase (name) && list.isPresetFile (file))
                return file;

    return {};
}
} // namespace

std::unique_ptr<juce::AudioProcessor> makeTorvikProcessor()
{
    return std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
}

void addTorvikProductHooks (RenderHooks& hooks)
{
    hooks.applyPreset = [] (juce::AudioProcessor& processor, const juce::String& text)
    {
        auto* product = productOf (processor);
        auto* list = product != nullptr ? product->getPresetList() : nullptr;

        if (list == nullptr)
            return juce::Result::fail ("this processor has no presets");

        auto file = juce::File::isAbsolutePath (text) ? juce::File (text) : findPresetByName (*list, text);

        if (! file.existsAsFile())
            return juce::Result::fail ("no preset named \"" + text + "\"");

        if (! list->isPresetFile (file))
            return juce::Result::fail ("not a TORVIK preset: " + file.getFullPathName());

        list->loadPreset (list->createPresetFromFile (file), nullptr);
        return juce::Result::ok();
    };

    hooks.setOversampling = [] (juce::AudioProcessor& processor, int ratio)
    {
        auto* strip = stripOf (processor);

        if (strip == nullptr || ratio < 1 || ratio > 64 || ! juce::isPowerOfTwo (ratio))
            return false;

        // The offline oversampler runs on its own settings from here on.
        auto& offline = strip->getOfflineSampler();
        offline.getSyncParameter().setValue (0.0);
        offline.getRatioParameter().setValue (std::log2 ((double) ratio));
        return true;
    };

    hooks.readGainReduction = [] (juce::AudioProcessor& processor)
    {
        auto* strip = stripOf (processor);

        if (strip == nullptr || strip->getStatePairs().getSize() < (uint32_t) StripState::numPairs)
            return 0.0f;

        // The meter's hold, read and released after every block: no message
        // loop runs the editor's meter timer during an offline render.
        auto& held = strip->getStatePairs()[StripState::heldReduction];
        const auto h = SharedPair::load (held);
        SharedPair::store (held, Pairs::zero());
        return (float) -juce::jmin (h[0], h[1]);
    };
}
