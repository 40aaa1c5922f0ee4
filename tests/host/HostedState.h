#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's own state document, reached through a hosted instance's
    state block the way a host stores it.

    A host never sees the document directly: each format's host wraps the
    bytes that the plug-in's getStateInformation wrote.
    - VST3: JUCE's host stores an XML element "VST3PluginState" whose child
      "IComponent" holds, in base 64, what the plug-in's VST3 wrapper wrote:
      the plug-in's bytes followed by the wrapper's own private data.
    - LV2: JUCE's host stores the LV2 state as Turtle text; the plug-in's
      bytes are the base-64 literal of the wrapper's "StateString" property.
    The plug-in's bytes are JUCE's binary XML container around the document. */
namespace HostedState
{
/** The document in the instance's current state, or null. */
std::unique_ptr<juce::XmlElement> getDocument (juce::AudioPluginInstance& instance);

/** Gives the instance its current state with the document replaced, through
    getStateInformation and setStateInformation; everything around the
    document stays as the host wrote it. False when the state does not have
    the shape described above. */
bool setDocument (juce::AudioPluginInstance& instance, const juce::XmlElement& document);

/** The document inside an LV2 host state as JUCE's host writes it (the
    Turtle text), or null. */
std::unique_ptr<juce::XmlElement> documentOfLv2State (const juce::String& hostStateText);

/** Every element below (and including) root with the tag name. */
juce::Array<juce::XmlElement*> findAll (juce::XmlElement& root, const juce::String& tagName);
} // namespace HostedState
