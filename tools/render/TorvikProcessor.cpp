#include "TorvikProcessor.h"

#include "dsp/SharedPair.h"
#include "dsp/StripState.h"
#include "frame/ZELKFrame.h"
#include "params/Parameter.h"
#include "params/ParameterOption.h"
#include "product/MultiFxProduct.h"
#include "strip/CompStrip.h"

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

/** The presets as the product's menu lists them: "factory" and "user",
    then the folders below them, then the preset's name. */
std::vector<RenderHooks::PresetEntry> presetsOf (PresetListBase& list)
{
    constexpr int firstItemId = 1;
    juce::PopupMenu menu;
    juce::StringArray menuFiles;
    list.buildPresetMenu (menu, menuFiles, firstItemId);

    std::vector<RenderHooks::PresetEntry> presets;

    std::function<void (const juce::PopupMenu&, const juce::String&)> walk;
    walk = [&] (const juce::PopupMenu& m, const juce::String& path)
    {
        for (juce::PopupMenu::MenuItemIterator items (m); items.next();)
        {
            const auto& item = items.getItem();

            if (item.subMenu != nullptr)
                walk (*item.subMenu, path + item.text + "/");
            else if (juce::isPositiveAndBelow (item.itemID - firstItemId, menuFiles.size()))
                presets.push_back ({ path + item.text, juce::File (menuFiles[item.itemID - firstItemId]) });
        }
    };

    walk (menu, {});

    // The menu shows factory above user; the list gives them the same way.
    return presets;
}

/** A preset named by its menu path ("factory/drums/bus glue"), its path
    without the top folder ("drums/bus glue"), its name ("bus glue") or its
    file name without ".xml", any case; user presets win over factory ones
    of the same name, as in the product's stepping order. */
juce::File findPresetByName (PresetListBase& list, const juce::String& text)
{
    const auto wanted = text.trim();
    auto presets = presetsOf (list);

    std::stable_partition (presets.begin(), presets.end(),
                           [] (const RenderHooks::PresetEntry& p) { return p.menuPath.startsWith ("user/"); });

    for (const auto& preset : presets)
    {
        const auto& path = preset.menuPath;

        if (path.equalsIgnoreCase (wanted) ||
            path.fromFirstOccurrenceOf ("/", false, false).equalsIgnoreCase (wanted) ||
            path.fromLastOccurrenceOf ("/", false, false).equalsIgnoreCase (wanted) ||
            preset.file.getFileNameWithoutExtension().equalsIgnoreCase (wanted))
            return preset.file;
    }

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

    hooks.oversamplingRatios = [] (juce::AudioProcessor& processor)
    {
        juce::Array<int> ratios;

        if (auto* strip = stripOf (processor))
        {
            // The ratio parameter holds the number of doublings.
            const auto& parameter = strip->getOfflineSampler().getRatioParameter();

            for (auto k = juce::roundToInt (parameter.getMinimum()); k <= juce::roundToInt (parameter.getMaximum());
                 ++k)
                ratios.add (1 << k);
        }

        return ratios;
    };

    hooks.valueOptions = [] (juce::AudioProcessor& processor, int index)
    {
        juce::StringArray texts;
        auto* frame = dynamic_cast<ZELKFrame*> (&processor);
        auto* parameter = frame != nullptr ? frame->getHostParameter (index) : nullptr;

        if (parameter == nullptr)
            return texts;

        for (auto* option : parameter->getOptions())
        {
            // Options without a text (the choice of a linked instance) are
            // no list of values to type.
            if (option->getName().isEmpty())
                return juce::StringArray();

            texts.add (option->getName());
        }

        return texts;
    };

    hooks.listPresets = [] (juce::AudioProcessor& processor)
    {
        auto* product = productOf (processor);
        auto* list = product != nullptr ? product->getPresetList() : nullptr;
        return list != nullptr ? presetsOf (*list) : std::vector<RenderHooks::PresetEntry>();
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
