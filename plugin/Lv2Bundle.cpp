// Writes the LV2 bundle's description next to the built binary: the
// manifest, the plug-in with its ports, the UI, and the factory presets with
// their port values. Everything comes from the code the binary runs
// (Lv2Description, the processor's own parameters, the factory presets as
// the plug-in loads them), so no Turtle file is kept by hand.
//
//     torvik_lv2_bundle <bundle folder> <binary file name>
//
// Run with a fresh user folder (TORVIK_USER_DIR): the values a fresh
// instance starts with are what hosts are told.

#include "frame/Lv2Description.h"
#include "frame/Lv2PortLink.h"
#include "frame/ZELKFrame.h"
#include "product/PresetListBase.h"
#include "product/Product.h"

#include <iostream>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
PresetListBase* presetListOf (juce::AudioProcessor& processor)
{
    auto* frame = dynamic_cast<ZELKFrame*> (&processor);
    auto* product = frame != nullptr ? frame->getProduct() : nullptr;
    return product != nullptr ? product->getPresetList() : nullptr;
}

/** The factory presets, the init preset first, then by their place in the
    factory folder. */
std::vector<Lv2Description::FactoryPreset> factoryPresets()
{
    auto probe = Lv2Description::makeProcessor();
    auto* list = presetListOf (*probe);

    if (list == nullptr)
        return {};

    const auto folder = list->getFactoryFolder();
    auto files = folder.findChildFiles (juce::File::findFiles, true, "*.xml");
    std::sort (files.begin(), files.end(),
               [&] (const juce::File& a, const juce::File& b)
               {
                   const auto initA = a == list->getInitPresetFile(), initB = b == list->getInitPresetFile();

                   if (initA != initB)
                       return initA;

                   return a.getRelativePathFrom (folder) < b.getRelativePathFrom (folder);
               });

    std::vector<Lv2Description::FactoryPreset> presets;

    for (const auto& file : files)
    {
        if (! list->isPresetFile (file))
            continue;

        Lv2Description::FactoryPreset preset;
        preset.relativePath = file.getRelativePathFrom (folder).replaceCharacter ('\\', '/');
        preset.label = preset.relativePath.upToLastOccurrenceOf (".", false, false);
        preset.document = file.loadFileAsString();

        // The port values: the preset loaded into a fresh instance, as the
        // plug-in's menu loads it.
        auto processor = Lv2Description::makeProcessor();
        auto* target = presetListOf (*processor);
        target->loadPreset (target->createPresetFromFile (file), nullptr);
        const Lv2PortLink link (Lv2Description::adaptersInHostOrder (*processor), 48000.0);

        for (size_t i = 0; i < link.size(); ++i)
            preset.portValues.push_back ((double) link.pluginValue (i));

        presets.push_back (std::move (preset));
    }

    return presets;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: torvik_lv2_bundle <bundle folder> <binary file name>" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    std::vector<Lv2Description::ControlPort> ports;
    {
        auto processor = Lv2Description::makeProcessor();
        ports = Lv2Description::controlPorts (*processor);
    }
    const auto presets = factoryPresets();

    if (ports.empty() || presets.empty())
    {
        std::cerr << "no parameters or no factory presets: is TORVIK_DATA_DIR set?" << std::endl;
        return 1;
    }

    for (const auto& [name, text] : Lv2Description::bundleFiles (argv[2], ports, presets))
    {
        if (! bundle.createDirectory() || ! bundle.getChildFile (name).replaceWithText (text, false, false, "\n"))
        {
            std::cerr << "cannot write " << bundle.getChildFile (name).getFullPathName() << std::endl;
            return 1;
        }
    }

    std::cout << ports.size() << " ports and " << presets.size() << " presets in " << bundle.getFullPathName()
              << std::endl;
    return 0;
}
