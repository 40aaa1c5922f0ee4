// Writes the factory presets into a folder through the product's own preset
// writer, so their format is exactly what the plug-in saves. Run by hand
// after a change of the state format:
//
//     torvik_make_presets <data>/presets
//
// Each preset is a list of host-parameter settings in the parameters' own
// units, applied to a fresh instance on top of the defaults.
#include "frame/ZELKFrame.h"
#include "model/ProductFolders.h"
#include "product/PresetListBase.h"
#include "product/Product.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

namespace
{
struct Recipe
{
    const char* file; // relative to the presets folder, without ".xml"
    std::vector<std::pair<const char*, const char*>> settings;
};

const Recipe recipes[] = {
    { "init", {} },

    // Vocals: steady level, presence, no mud.
    { "vocals/vocal leveler",
      { { "compressor-state", "enabled" },
        { "threshold", "-22" },
        { "ratio", "3:1" },
        { "attack", "25%" },
        { "release", "35%" },
        { "makeup", "5" },
        { "sc-frequency", "120" },
        { "hp-frequency", "80" },
        { "pk2-gain", "2" },
        { "pk2-frequency", "3500" } } },
    { "vocals/vocal air",
      { { "hs-gain", "4" },
        { "pk1-gain", "-2" },
        { "pk1-frequency", "350" },
        { "hp-frequency", "90" },
        { "compressor-state", "enabled" },
        { "threshold", "-14" },
        { "ratio", "2:1" },
        { "attack", "40%" },
        { "release", "30%" },
        { "makeup", "2" } } },
    { "vocals/de-mud",
      { { "hp-frequency", "100" },
        { "pk1-gain", "-5" },
        { "pk1-frequency", "280" },
        { "ls-gain", "-2" },
        { "ls-frequency", "200" } } },

    // Drums: punch on single hits, glue on the bus, a parallel smash.
    { "drums/kick punch",
      { { "compressor-state", "enabled" },
        { "threshold", "-20" },
        { "ratio", "4:1" },
        { "attack", "45%" },
        { "release", "20%" },
        { "makeup", "4" },
        { "ls-gain", "3" },
        { "ls-frequency", "70" },
        { "pk1-gain", "-4" },
        { "pk1-frequency", "350" },
        { "pk2-gain", "3" },
        { "pk2-frequency", "3000" } } },
    { "drums/snare crack",
      { { "compressor-state", "enabled" },
        { "threshold", "-18" },
        { "ratio", "5:1" },
        { "attack", "35%" },
        { "release", "15%" },
        { "makeup", "4" },
        { "hp-frequency", "120" },
        { "pk2-gain", "4" },
        { "pk2-frequency", "5000" },
        { "pk1-gain", "2" },
        { "pk1-frequency", "200" } } },
    { "drums/bus glue",
      { { "compressor-state", "enabled" },
        { "threshold", "-22" },
        { "ratio", "2:1" },
        { "attack", "55%" },
        { "release", "30%" },
        { "makeup", "2" },
        { "mix", "80%" },
        { "sc-frequency", "150" } } },
    { "drums/room smash",
      { { "compressor-state", "enabled" },
        { "threshold", "-36" },
        { "ratio", "10:1" },
        { "attack", "0%" },
        { "release", "10%" },
        { "makeup", "18" },
        { "mix", "35%" },
        { "hardness", "20%" } } },

    // Buses: gentle mix-bus control, a tight bass, a wider stereo image.
    { "buses/mix bus gentle",
      { { "compressor-state", "enabled" },
        { "threshold", "-10" },
        { "ratio", "1.5:1" },
        { "attack", "60%" },
        { "release", "45%" },
        { "makeup", "1" },
        { "sc-frequency", "160" },
        { "hs-gain", "1" } } },
    { "buses/bass tight",
      { { "hp-frequency", "35" },
        { "compressor-state", "enabled" },
        { "threshold", "-20" },
        { "ratio", "4:1" },
        { "attack", "30%" },
        { "release", "25%" },
        { "makeup", "5" },
        { "pk1-gain", "-3" },
        { "pk1-frequency", "250" } } },
    { "buses/wide mid side",
      { { "ms", "M/S" },
        { "compressor-state", "enabled" },
        { "threshold", "-16" },
        { "ratio", "2:1" },
        { "attack", "40%" },
        { "release", "35%" },
        { "makeup", "2" },
        { "hs-gain", "2" } } },
};

/** The published parameter with this host name, set exactly from text in
    its own units (not through the host's 32-bit normalised value). */
::Parameter* findParameter (ZELKFrame& frame, const juce::String& name)
{
    for (int i = 0; i < frame.getNumHostParameters(); ++i)
        if (frame.getHostParameterName (i) == name)
            return frame.getHostParameter (i);

    return nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: torvik_make_presets <presets folder>\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    // Keep the instances away from the user's own default state.
    const auto scratch = juce::File::createTempFile ("torvik-presets");
    scratch.createDirectory();
    ProductFolders::setOverrides ({}, scratch.getChildFile ("user"));

    int failures = 0;

    for (const auto& recipe : recipes)
    {
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        auto& frame = dynamic_cast<ZELKFrame&> (*processor);

        for (const auto& [name, text] : recipe.settings)
        {
            auto* p = findParameter (frame, name);

            if (p == nullptr || p->getTextReader() == nullptr)
            {
                std::fprintf (stderr, "%s: no parameter %s\n", recipe.file, name);
                ++failures;
                continue;
            }

            p->setValue (p->getTextReader()->parseText (p, text));
        }

        auto* list = frame.getProduct()->getPresetList();
        const auto file = folder.getChildFile (juce::String (recipe.file) + ".xml");

        if (list == nullptr || list->savePreset (file) == nullptr)
        {
            std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
            ++failures;
            continue;
        }

        // Factory presets are sound only: a preset without the editor's
        // attributes leaves the user's skin, scale and readouts as they are.
        if (auto written = juce::parseXML (file))
        {
            for (auto* attribute : { "skin", "uiscale", "showPopups" })
                written->removeAttribute (attribute);

            juce::XmlElement::TextFormat format;
            format.customEncoding = "UTF-8";
            format.dtd = {};
            format.lineWrapLength = 60;

            if (! written->writeTo (file, format))
            {
                std::fprintf (stderr, "could not rewrite %s\n", file.getFullPathName().toRawUTF8());
                ++failures;
                continue;
            }
        }

        std::printf ("%s\n", file.getFullPathName().toRawUTF8());
    }

    scratch.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
