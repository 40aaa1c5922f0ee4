/*
 * Builds the LV2 description of the plug-in from a processor made the way the LV2 entry makes it,
 * and writes that description as the bundle's Turtle texts. controlPorts walks the HostParameter
 * adapters in host-index order and turns each into a ControlPort with a unique symbol, a range in
 * real units and a float default. bundleFiles feeds those ports and the factory presets into the
 * manifest, dsp, ui and presets texts. Port indices run: audio ports, then control ports in vector
 * order, then the three ports whose indices trailingPorts derives from the control count.
 */
#include "frame/Lv2Description.h"

#include "chain/MultiFXChainElement.h"
#include "params/Parameter.h"
#include "params/ParameterOption.h"

#include <cstdio>
#include <set>

namespace Lv2Description
{
TrailingPorts trailingPorts (int numControlPorts)
{
    // A negative count is clamped to zero. With the four audio ports and 30 control ports, enabled
    // is 34, freeWheeling 35, latency 36, and count is 37, the total number of ports.
    const auto enabled = firstControlPort + (std::uint32_t) juce::jmax (0, numControlPorts);
    return { enabled, enabled + 1, enabled + 2, enabled + 3 };
}

// The URI comes from a build-time macro. Every key and URI below is this string plus a suffix, so
// they all change together.
juce::String pluginUri() { return TORVIK_LV2_URI; }
juce::String uiUri() { return pluginUri() + ":UI"; }
juce::String stateKey() { return pluginUri() + ":StateString"; }
juce::String presetKey() { return pluginUri() + ":Preset"; }
juce::String presetFileKey() { return pluginUri() + ":PresetFile"; }
juce::String programKey() { return pluginUri() + ":Program"; }

// Every character that is not an ASCII letter or digit becomes '_'. A '_' is put in front when the
// result is empty or starts with a digit. For example, "2-Band EQ" gives "_2_Band_EQ", "" gives
// "_", and a non-ASCII letter such as "é" becomes '_'.
juce::String toSymbol (const juce::String& text)
{
    juce::String symbol;

    for (auto c : text)
        symbol << juce::String::charToString (juce::CharacterFunctions::isLetterOrDigit (c) && c < 128 ? c : '_');

    if (symbol.isEmpty() || juce::CharacterFunctions::isDigit (symbol[0]))
        symbol = "_" + symbol;

    return symbol;
}

juce::String turtleString (const juce::String& text)
{
    // Backslashes are escaped first, so the backslashes added later for quotes and line breaks are
    // not doubled. For example, a"b becomes "a\"b" with the surrounding quotes.
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("\n", "\\n").replace ("\r", "\\r") + "\"";
}

std::unique_ptr<juce::AudioProcessor> makeProcessor()
{
    // The wrapper type is a process-wide setting read while the processor is constructed.
    // Resetting it right after keeps processors made later from being made as LV2 ones.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    std::unique_ptr<juce::AudioProcessor> made (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return made;
}

std::vector<HostParameter*> adaptersInHostOrder (juce::AudioProcessor& processor)
{
    std::vector<HostParameter*> adapters;

    for (auto* p : processor.getParameters())
        if (auto* adapter = dynamic_cast<HostParameter*> (p))
        {
            // The vector grows to the highest host index seen, and gaps stay null. For example,
            // adapters with indices 0 and 2 give {a0, nullptr, a2}. If two adapters share an
            // index, the later one replaces the earlier one.
            const auto index = (size_t) adapter->getHostIndex();

            if (adapters.size() <= index)
                adapters.resize (index + 1, nullptr);

            adapters[index] = adapter;
        }

    return adapters;
}

double factoryDefault (const HostParameter& adapter)
{
    // The adapter's factory default is a normalised 0..1 position. The range converts it into the
    // real units the ports are declared in.
    return (double) adapter.getNormalisableRange().convertFrom0to1 (adapter.getFactoryDefaultValue());
}

std::vector<ControlPort> controlPorts (juce::AudioProcessor& processor)
{
    std::vector<ControlPort> ports;
    // Symbols already handed out, used to detect a clash with an earlier port.
    std::set<juce::String> symbols;

    for (auto* adapter : adaptersInHostOrder (processor))
    {
        ControlPort port;

        // A null adapter is a gap in host order. It still gets a port so that the control port
        // indices stay consecutive.
        if (adapter != nullptr)
        {
            const auto& scale = adapter->getScale();
            port.hostIndex = adapter->getHostIndex();
            port.name = adapter->getName (1024);
            port.scale = scale;
            port.unit = scale.unit;
            // As a float: the value a host parses from the description is
            // then exactly the plug-in's.
            port.defaultValue = (double) (float) factoryDefault (*adapter);
            port.enumeration = scale.law == HostScale::Law::choice;
            // Only a choice that is also a switch is declared toggled. A choice with more than two
            // options stays a plain enumeration.
            port.toggled = port.enumeration && scale.isSwitch;
            // The ratio law is also declared logarithmic, so hosts draw it on a log scale like the
            // logarithmic law.
            port.logarithmic = scale.law == HostScale::Law::logarithmic || scale.law == HostScale::Law::ratio;

            // Only the two ends of the choice become scale points. Their values are the normalised
            // ends 0.0 and 1.0 themselves, labelled with the adapter's text at each end.
            if (port.enumeration)
                for (const auto end : { 0.0f, 1.0f })
                    port.scalePoints.emplace_back (adapter->getText (end, 1024), (double) end);
        }
        else
        {
            // The gap's position in the vector equals its host index, because adaptersInHostOrder
            // holds one slot per index. The scale keeps its default-constructed value.
            port.hostIndex = (int) ports.size();
            port.name = HostParameter::idForIndex (port.hostIndex);
        }

        // Hosts key saved values by symbol: it follows the host name, and a
        // clash falls back to the host index, which never changes.
        auto symbol = toSymbol (port.name);

        // Example: if two parameters are both named "Gain", the second one's symbol becomes
        // idForIndex of its host index instead of "Gain".
        if (symbols.count (symbol) != 0)
            symbol = HostParameter::idForIndex (port.hostIndex);

        symbols.insert (symbol);
        port.symbol = symbol;
        ports.push_back (std::move (port));
    }

    return ports;
}

//==============================================================================
namespace
{
    // "%.9g" gives at most nine significant digits. A result with no point or exponent, such as
    // "1" or "100", gets ".0" appended. "0.5" and "1e+20" are left as they are, and the float 0.1
    // prints as "0.100000001".
    juce::String number (double value)
    {
        // Nine significant digits: a host parses back exactly the float the
        // plug-in holds. Turtle decimals need a digit after the point.
        char buffer[40];
        std::snprintf (buffer, sizeof (buffer), "%.9g", value);
        juce::String text (buffer);

        if (! text.containsAnyOf (".eE"))
            text << ".0";

        return text;
    }

    // Only four unit labels map to Turtle. The ":1" unit becomes an inline unit definition with
    // its own label, symbol and render format. Any other unit gives an empty string, and the
    // caller then writes no units:unit line.
    juce::String unitTurtle (const juce::String& unit)
    {
        if (unit == "dB")
            return "units:db";
        if (unit == "Hz")
            return "units:hz";
        if (unit == "%")
            return "units:pc";
        if (unit == ":1")
            return "[\n\t\t\ta units:Unit ;\n\t\t\trdfs:label \"ratio\" ;\n\t\t\tunits:symbol \":1\" ;\n"
                   "\t\t\tunits:render \"%.2f:1\"\n\t\t]";

        return {};
    }

    // Every Turtle text below starts with this same prefix block, whether or not it uses all of
    // the prefixes.
    const char* const prefixes = "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                                 "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                                 "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                                 "@prefix bufs:  <http://lv2plug.in/ns/ext/buf-size#> .\n"
                                 "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
                                 "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
                                 "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
                                 "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                                 "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                 "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                 "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                 "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                                 "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                                 "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n"
                                 "@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .\n\n";

    // Preset URIs count from 1, so index 0 gives pluginUri() + ":preset1". The manifest and
    // presets.ttl both name presets through this function, so their entries match.
    juce::String presetUri (int index) { return pluginUri() + ":preset" + juce::String (index + 1); }

    juce::String manifestTtl (const juce::String& binaryName, const std::vector<FactoryPreset>& presets)
    {
        // The library name is URL-escaped so that characters such as spaces still form a valid
        // relative IRI inside the angle brackets.
        const auto binary = "<" + juce::URL::addEscapeChars (binaryName, false) + ">";
        juce::String t (prefixes);
        t << "<" << pluginUri() << ">\n"
          << "\ta lv2:Plugin ;\n"
          << "\tlv2:binary " << binary << " ;\n"
          << "\trdfs:seeAlso <dsp.ttl> .\n\n"
          << "<" << uiUri() << ">\n"
          << "\ta ui:X11UI ;\n"
          << "\tlv2:binary " << binary << " ;\n"
          << "\trdfs:seeAlso <ui.ttl> .\n";

        // Each preset is listed here with its label and a pointer to presets.ttl, so a host can
        // list presets from the manifest alone.
        for (size_t i = 0; i < presets.size(); ++i)
            t << "\n<" << presetUri ((int) i) << ">\n"
              << "\ta pset:Preset ;\n"
              << "\tlv2:appliesTo <" << pluginUri() << "> ;\n"
              << "\trdfs:label " << turtleString (presets[i].label) << " ;\n"
              << "\trdfs:seeAlso <presets.ttl> .\n";

        return t;
    }

    juce::String portsTtl (const std::vector<ControlPort>& ports)
    {
        juce::String t;
        // A running port index shared by the audio lambda and the control loop, so numbering
        // continues from one to the other.
        int index = 0;

        // The symbols and names of earlier builds: hosts key connections by them.
        const auto audio = [&] (bool input, int channel)
        {
            const auto i = index++;
            // The first port opens the lv2:port object list, and each later port is added to it
            // after " , ".
            t << (i == 0 ? "\tlv2:port [\n" : " , [\n");
            t << "\t\ta lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
              << "\t\tlv2:index " << i << " ;\n"
              << "\t\tlv2:symbol \"" << (input ? "audio_in_" : "audio_out_") << (channel + 1) << "\" ;\n"
              << "\t\tlv2:name \"" << (input ? "Audio In " : "Audio Out ") << (channel + 1) << "\" ;\n"
              << "\t\tpg:group <" << pluginUri() << (input ? ":in" : ":out") << "> ;\n"
              << "\t\tlv2:designation pg:" << (channel == 0 ? "left" : "right") << " ;\n"
              << "\t]";
        };

        // Inputs come before outputs, giving indices 0 and 1 for inputs and 2 and 3 for outputs.
        // This matches firstAudioOutput and firstControlPort. Channel 0 is designated left and
        // channel 1 right.
        for (auto input : { true, false })
            for (int channel = 0; channel < (int) numAudioChannels; ++channel)
                audio (input, channel);

        // Control ports take indices from firstControlPort in vector order, so the k-th
        // ControlPort is port 4 + k whatever its hostIndex.
        for (const auto& port : ports)
        {
            const auto i = index++;
            t << " , [\n"
              << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
              << "\t\tlv2:index " << i << " ;\n"
              << "\t\tlv2:symbol \"" << port.symbol << "\" ;\n"
              << "\t\tlv2:name " << turtleString (port.name) << " ;\n"
              << "\t\tlv2:default " << number (port.defaultValue) << " ;\n"
              << "\t\tlv2:minimum " << number (port.scale.lowest) << " ;\n"
              << "\t\tlv2:maximum " << number (port.scale.highest) << " ;\n";

            if (const auto unit = unitTurtle (port.unit); unit.isNotEmpty())
                t << "\t\tunits:unit " << unit << " ;\n";

            juce::StringArray properties;

            if (port.enumeration)
                properties.addArray ({ "lv2:integer", "lv2:enumeration" });
            if (port.toggled)
                properties.add ("lv2:toggled");
            if (port.logarithmic)
                properties.add ("pprop:logarithmic");

            // Omitted entirely when no property applies, for example for a linear continuous
            // parameter.
            if (! properties.isEmpty())
                t << "\t\tlv2:portProperty " << properties.joinIntoString (" , ") << " ;\n";

            // The scale points form one object list. As with every property line here, the list
            // ends with " ;", which Turtle accepts before the closing bracket.
            for (size_t k = 0; k < port.scalePoints.size(); ++k)
                t << (k == 0 ? "\t\tlv2:scalePoint [\n" : " , [\n") << "\t\t\trdfs:label "
                  << turtleString (port.scalePoints[k].first) << " ;\n"
                  << "\t\t\trdf:value " << number (port.scalePoints[k].second) << "\n\t\t]"
                  << (k + 1 == port.scalePoints.size() ? " ;\n" : "");

            t << "\t]";
        }

        // These indices come from the same count as the control ports, so they directly follow the
        // last control port. The enabled and free-wheeling inputs carry defaults 1 and 0, and the
        // latency output is bounded by MultiFXChainElement::longestLatency.
        const auto trailing = trailingPorts ((int) ports.size());
        t << " , [\n"
          << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
          << "\t\tlv2:index " << (int) trailing.enabled << " ;\n"
          << "\t\tlv2:symbol \"enabled\" ;\n"
          << "\t\tlv2:name \"Enabled\" ;\n"
          << "\t\tlv2:designation lv2:enabled ;\n"
          << "\t\tlv2:default 1 ;\n\t\tlv2:minimum 0 ;\n\t\tlv2:maximum 1 ;\n"
          << "\t\tlv2:portProperty lv2:integer , lv2:toggled , lv2:connectionOptional , pprop:notOnGUI\n"
          << "\t] , [\n"
          << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
          << "\t\tlv2:index " << (int) trailing.freeWheeling << " ;\n"
          << "\t\tlv2:symbol \"freeWheeling\" ;\n"
          << "\t\tlv2:name \"Free Wheeling\" ;\n"
          << "\t\tlv2:designation lv2:freeWheeling ;\n"
          << "\t\tlv2:default 0 ;\n\t\tlv2:minimum 0 ;\n\t\tlv2:maximum 1 ;\n"
          << "\t\tlv2:portProperty lv2:integer , lv2:toggled , lv2:connectionOptional , pprop:notOnGUI\n"
          << "\t] , [\n"
          << "\t\ta lv2:OutputPort , lv2:ControlPort ;\n"
          << "\t\tlv2:index " << (int) trailing.latency << " ;\n"
          << "\t\tlv2:symbol \"latency\" ;\n"
          << "\t\tlv2:name \"Latency\" ;\n"
          << "\t\tlv2:designation lv2:latency ;\n"
          // The real bound: Ardour sizes two delay lines per insert
          // from it (192000 took 1.5 MB an instance).
          << "\t\tlv2:minimum 0 ;\n\t\tlv2:maximum " << MultiFXChainElement::longestLatency << " ;\n"
          << "\t\tunits:unit units:frame ;\n"
          << "\t\tlv2:portProperty lv2:reportsLatency , lv2:integer , lv2:connectionOptional , pprop:notOnGUI\n"
          << "\t] .\n";
        return t;
    }

    juce::String dspTtl (const std::vector<ControlPort>& ports)
    {
        // The version is split on dots; tokens 1 and 2 give the minor and micro versions. A
        // missing token is an empty string, which reads as 0.
        const auto version = juce::StringArray::fromTokens (TORVIK_VERSION_FULL, ".", "");
        juce::String t (prefixes);

        // Declares the stereo input and output groups that each audio port's pg:group points to.
        for (auto input : { true, false })
            t << "<" << pluginUri() << (input ? ":in" : ":out") << ">\n"
              << "\ta pg:" << (input ? "InputGroup" : "OutputGroup") << " , pg:StereoGroup ;\n"
              << "\tlv2:symbol \"" << (input ? "in" : "out") << "\" ;\n"
              << "\trdfs:label \"" << (input ? "Input" : "Output") << "\" .\n\n";

        // The plug-in statement ends with ";" here, and portsTtl appends the lv2:port list and
        // closes the statement with " .".
        t << "<" << pluginUri() << ">\n"
          << "\ta lv2:Plugin , lv2:DynamicsPlugin , doap:Project ;\n"
          << "\tdoap:name \"TORVIK\" ;\n"
          << "\trdfs:comment \"Channel strip: colour, saturation, compressor, equaliser\" ;\n"
          << "\tdoap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n"
          << "\tdoap:maintainer [\n\t\ta foaf:Person ;\n\t\tfoaf:name \"audioZELK\" ;\n"
          << "\t\tfoaf:homepage <https://audiozelk.example/plugins/torvik>\n\t] ;\n"
          << "\tlv2:minorVersion " << version[1].getIntValue() << " ;\n"
          << "\tlv2:microVersion " << version[2].getIntValue() << " ;\n"
          << "\tui:ui <" << uiUri() << "> ;\n"
          << "\tlv2:requiredFeature urid:map ;\n"
          << "\tlv2:optionalFeature lv2:hardRTCapable , bufs:boundedBlockLength , opts:options ;\n"
          << "\tlv2:extensionData state:interface ;\n"
          << "\topts:supportedOption bufs:maxBlockLength , bufs:nominalBlockLength ;\n"
          << "\tpg:mainInput <" << pluginUri() << ":in> ;\n"
          << "\tpg:mainOutput <" << pluginUri() << ":out> ;\n"
          << portsTtl (ports);
        return t;
    }

    juce::String uiTtl()
    {
        juce::String t (prefixes);
        t << "<" << uiUri() << ">\n"
          << "\ta ui:X11UI ;\n"
          << "\tlv2:requiredFeature ui:idleInterface , ui:parent , urid:map ,\n"
          << "\t\t<http://lv2plug.in/ns/ext/instance-access> ;\n"
          << "\tlv2:optionalFeature ui:resize , ui:touch , opts:options ;\n"
          << "\tlv2:extensionData ui:idleInterface , ui:resize , opts:interface ;\n"
          << "\topts:supportedOption ui:scaleFactor .\n";
        return t;
    }

    // Declares the two state property keys, then writes one entry per preset with its port values
    // and its state.
    juce::String presetsTtl (const std::vector<ControlPort>& ports, const std::vector<FactoryPreset>& presets)
    {
        juce::String t (prefixes);

        // The properties a preset's state carries.
        t << "<" << presetKey() << ">\n"
          << "\ta rdf:Property ;\n"
          << "\trdfs:label \"factory preset document\" ;\n"
          << "\trdfs:range xsd:string .\n\n"
          << "<" << presetFileKey() << ">\n"
          << "\ta rdf:Property ;\n"
          << "\trdfs:label \"factory preset file\" ;\n"
          << "\trdfs:range xsd:string .\n\n";

        for (size_t i = 0; i < presets.size(); ++i)
        {
            const auto& preset = presets[i];
            t << "<" << presetUri ((int) i) << ">\n"
              << "\ta pset:Preset ;\n"
              << "\tlv2:appliesTo <" << pluginUri() << "> ;\n"
              << "\trdfs:label " << turtleString (preset.label) << " ;\n";

            // Values are matched to ports by position and stop at the shorter vector. For example,
            // 40 ports and 38 values give 38 port entries, and the last two ports get no value
            // from the preset.
            for (size_t p = 0; p < ports.size() && p < preset.portValues.size(); ++p)
                t << (p == 0 ? "\tlv2:port [\n" : " , [\n") << "\t\tlv2:symbol \"" << ports[p].symbol << "\" ;\n"
                  << "\t\tpset:value " << number (preset.portValues[p]) << "\n\t]";

            // " ;" is written only when portValues is non-empty, closing the port list above. The
            // state block carries the preset's relative path and its whole document under the two
            // declared keys.
            t << (preset.portValues.empty() ? "" : " ;\n") << "\tstate:state [\n"
              << "\t\t<" << presetFileKey() << "> " << turtleString (preset.relativePath) << " ;\n"
              << "\t\t<" << presetKey() << "> " << turtleString (preset.document) << "\n"
              << "\t] .\n\n";
        }

        return t;
    }
} // namespace

std::vector<std::pair<juce::String, juce::String>> bundleFiles (const juce::String& binaryName,
                                                                const std::vector<ControlPort>& ports,
                                                                const std::vector<FactoryPreset>& presets)
{
    // The dsp and presets texts are built from the same ports vector, so the symbols that presets
    // refer to are the ones that dsp.ttl declares.
    return { { "manifest.ttl", manifestTtl (binaryName, presets) },
             { "dsp.ttl", dspTtl (ports) },
             { "ui.ttl", uiTtl() },
             { "presets.ttl", presetsTtl (ports, presets) } };
}
} // namespace Lv2Description
