#pragma once

#include "frame/HostParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <vector>

/** What the plug-in is in LV2's terms: its ports, the keys of its state,
    and the Turtle files of its bundle. The entry (the LV2 binary) and the
    program that writes the bundle's files both read it from here, so the
    description a host reads and the ports the binary serves cannot drift.

    Ports, by index
    ---------------
    - 0, 1: audio in (left, right); 2, 3: audio out;
    - 4 ... 4 + n - 1: one control input per host parameter, in host order,
      in the parameter's real units (HostScale);
    - then the host's "enabled" switch (the latency-compensated bypass), the
      "free wheeling" switch (the offline oversampler), and the latency
      output.

    State
    -----
    The whole state document, base64, under stateKey() as an atom:String:
    the key the plug-in has always stored under, so every saved session
    restores. A factory preset of the bundle carries its preset document
    under presetKey() (and its place in the factory folder under
    presetFileKey()): restoring it loads that preset, as the plug-in's own
    menu would. programKey() is read for the single program older bundles
    offered. */
namespace Lv2Description
{
constexpr std::uint32_t numAudioChannels = 2;
constexpr std::uint32_t firstAudioInput = 0;
constexpr std::uint32_t firstAudioOutput = numAudioChannels;
constexpr std::uint32_t firstControlPort = 2 * numAudioChannels;

/** The indices of the ports after the n control inputs. */
struct TrailingPorts
{
    std::uint32_t enabled, freeWheeling, latency, count;
};
TrailingPorts trailingPorts (int numControlPorts);

/** One control input port, as the description declares it. */
struct ControlPort
{
    int hostIndex = 0;
    juce::String symbol, name, unit;
    HostScale scale;
    /** The value a fresh instance starts with (before any saved default
        state of the user), in real units. */
    double defaultValue = 0.0;
    bool toggled = false, enumeration = false, logarithmic = false;
    /** (label, value) for the two ends of a choice. */
    std::vector<std::pair<juce::String, double>> scalePoints;
};

/** The control ports of a processor made for LV2 (its HostParameter
    adapters in host order). The symbols are the host names made valid
    LV2 symbols, unique. */
std::vector<ControlPort> controlPorts (juce::AudioProcessor& processor);

/** A new processor made as the LV2 entry makes it (real units). */
std::unique_ptr<juce::AudioProcessor> makeProcessor();

/** The adapter of each host index, in host order; nulls where there is
    none. */
std::vector<HostParameter*> adaptersInHostOrder (juce::AudioProcessor& processor);

/** The factory default of an adapter, in real units. */
double factoryDefault (const HostParameter& adapter);

juce::String pluginUri();
juce::String uiUri();
juce::String stateKey();
juce::String presetKey();
juce::String presetFileKey();
juce::String programKey();

/** One factory preset as a host lists it. */
struct FactoryPreset
{
    /** Its place below the factory folder, with '/' ("drums/bus glue.xml"). */
    juce::String relativePath;
    juce::String label;
    juce::String document;
    /** The value of every control port once the preset is loaded into a
        fresh instance, in port order. */
    std::vector<double> portValues;
};

/** The files of the bundle, name to text. binaryName: the library's file
    name in the bundle. */
std::vector<std::pair<juce::String, juce::String>> bundleFiles (const juce::String& binaryName,
                                                                const std::vector<ControlPort>& ports,
                                                                const std::vector<FactoryPreset>& presets);

/** A valid LV2 symbol (a C identifier) made from any text. */
juce::String toSymbol (const juce::String& text);
/** A Turtle string literal, quotes included. */
juce::String turtleString (const juce::String& text);
} // namespace Lv2Description
