// Completes the LV2 bundle's parameter descriptions with what JUCE 7.0.5's
// manifest writer leaves out: each parameter's unit (units:unit) and, for
// the band frequencies, the logarithmic curve hosts should draw their
// controls on (pprop:logarithmic). Ranges, starting values and the
// enumerations of the choices are already the wrapper's, taken from the
// host parameters' own ranges; the units come from the same parameters
// here (their labels as the LV2 wrapper sees them), so nothing is typed
// twice.
//
//     torvik_lv2_units <bundle folder>
//
// Runs after the wrapper wrote dsp.ttl; running it twice changes nothing.

#include "frame/HostParameter.h"

#include <iostream>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
/** The LV2 unit for a host parameter's label, as Turtle, or empty. */
juce::String unitFor (const juce::String& label)
{
    if (label == "dB")
        return "units:db";
    if (label == "Hz")
        return "units:hz";
    if (label == "%")
        return "units:pc";
    if (label == ":1")
        return "[ a units:Unit ; rdfs:label \"ratio\" ; units:symbol \":1\" ; units:render \"%.2f:1\" ]";

    return {};
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: torvik_lv2_units <bundle folder>" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getChildFile ("dsp.ttl");
    auto text = file.loadFileAsString();

    if (text.isEmpty())
    {
        std::cerr << "cannot read " << file.getFullPathName() << std::endl;
        return 1;
    }

    // The parameters exactly as the LV2 wrapper makes them.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    int completed = 0;

    for (auto* parameter : processor->getParameters())
    {
        auto* adapter = dynamic_cast<HostParameter*> (parameter);

        if (adapter == nullptr)
            continue;

        const auto subject = "plug:" + adapter->getParameterID() + "\n";
        const auto start = text.indexOf (subject);
        const auto end = start < 0 ? -1 : text.indexOf (start, " .\n");

        if (end < 0)
        {
            std::cerr << "no description of " << adapter->getParameterID() << " in " << file.getFullPathName()
                      << std::endl;
            return 1;
        }

        auto block = text.substring (start, end);

        if (block.contains ("units:unit") || block.contains ("pprop:logarithmic"))
            continue;

        if (const auto unit = unitFor (adapter->getLabel()); unit.isNotEmpty())
            block << " ;\n\tunits:unit " << unit;

        if (adapter->getScale().law == HostScale::Law::logarithmic)
            block << " ;\n\tlv2:portProperty pprop:logarithmic";

        text = text.substring (0, start) + block + text.substring (end);
        ++completed;
    }

    processor.reset();

    if (! file.replaceWithText (text, false, false, "\n"))
    {
        std::cerr << "cannot write " << file.getFullPathName() << std::endl;
        return 1;
    }

    std::cout << "units for " << completed << " parameters in " << file.getFullPathName() << std::endl;
    return 0;
}
