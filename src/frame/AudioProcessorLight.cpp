/*
 * Provides a stereo-or-mono plugin shell whose host state is an XML document wrapped in a small
 * binary header, and whose host parameters are published Parameter objects addressed by index.
 * Subclasses supply the XML through createStateXml and setStateFromXml; the defaults here produce
 * and accept nothing, so by default getStateInformation leaves destData unchanged. Each published
 * parameter gets a HostParameter carrying its index, and the host-side getters and setters reach
 * it again through pluginParameters by that index.
 */
#include "frame/AudioProcessorLight.h"

#include "frame/HostParameter.h"
#include "model/OutsideText.h"
#include "params/Parameter.h"

namespace
{
juce::String channelName (const char* prefix, int index)
{
    // Channels are paired, with even indices left and odd ones right: index 0 gives "In 1 L",
    // index 1 gives "In 1 R" and index 3 gives "In 2 R".
    return prefix + juce::String (index / 2 + 1) + (index % 2 == 0 ? " L" : " R");
}

constexpr juce::uint32 stateMagic = 0x21324356;
} // namespace

AudioProcessorLight::AudioProcessorLight() :
    juce::AudioPluginInstance (BusesProperties()
                                   .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                   .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

AudioProcessorLight::~AudioProcessorLight() { pluginParameters.clear(); }

const juce::String AudioProcessorLight::getInputChannelName (int channelIndex) const
{
    return channelName ("In ", channelIndex);
}

const juce::String AudioProcessorLight::getOutputChannelName (int channelIndex) const
{
    return channelName ("Out ", channelIndex);
}

bool AudioProcessorLight::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // 2 in / 2 out (preferred) or 1 in / 1 out.
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    // Mismatched layouts, such as mono in with stereo out, are refused.
    if (in != out)
        return false;

    return in == juce::AudioChannelSet::stereo() || in == juce::AudioChannelSet::mono();
}

//==============================================================================
void AudioProcessorLight::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = createStateXml())
        wrapState (*xml, destData);
}

void AudioProcessorLight::wrapState (const juce::XmlElement& xml, juce::MemoryBlock& destData)
{
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    // The length counts UTF-8 bytes rather than characters, so it matches what write copies; the
    // trailing zero byte is not included in it.
    const auto length = text.getNumBytesAsUTF8();

    // The block is emptied before writing, so old contents never trail the new state.
    destData.reset();
    juce::MemoryOutputStream out (destData, false);
    out.writeInt ((int) stateMagic); // "VC2!", little-endian
    out.writeInt ((int) length);
    out.write (text.toRawUTF8(), length);
    out.writeByte (0);
}

void AudioProcessorLight::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = unwrapState (data, sizeInBytes))
        setStateFromXml (*xml);
}

std::unique_ptr<juce::XmlElement> AudioProcessorLight::unwrapState (const void* data, int sizeInBytes)
{
    // The framework's binary wrapping: a magic number, the text's length, the text.
    constexpr int headerSize = 8;

    // A block of only the header or less holds no text and is refused, as is a block whose first
    // word is not the magic number.
    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != stateMagic)
        return {};

    const auto stated = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (stated <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + headerSize;
    // The stated length is clamped to the bytes actually present: a 20-byte block stating 15
    // yields 12 bytes of text, and a correct stated length stops just before the trailing zero
    // byte.
    const auto size = (size_t) juce::jmin (sizeInBytes - headerSize, stated);

    // Badly encoded or unreadable text is refused before parsing: the
    // session keeps the state it has.
    return OutsideText::parseXml (text, size);
}

bool AudioProcessorLight::isHostAutomatable (int) const { return false; }

void AudioProcessorLight::setStateFromXml (const juce::XmlElement&) {}

std::unique_ptr<juce::XmlElement> AudioProcessorLight::createStateXml() { return {}; }

//==============================================================================
void AudioProcessorLight::publishParameter (::Parameter* parameter, const juce::String& hostName)
{
    if (parameter == nullptr)
        return;

    // The index is the count before adding, so the first parameter is 0 and each HostParameter
    // matches its slot in pluginParameters.
    const auto index = pluginParameters.getNumParameters();
    pluginParameters.addParameter (parameter, hostName);
    addHostedParameter (std::make_unique<HostParameter> (*this, index));
}

::Parameter* AudioProcessorLight::getHostParameter (int index) const
{
    // Out-of-range indices, including negative ones, give null, which the callers below turn into
    // empty text, 0 or no change.
    return juce::isPositiveAndBelow (index, pluginParameters.getNumParameters()) ? pluginParameters.getParameter (index)
                                                                                 : nullptr;
}

juce::String AudioProcessorLight::getHostParameterName (int index) const
{
    return getHostParameter (index) != nullptr ? pluginParameters.getKey (index) : juce::String();
}

float AudioProcessorLight::getHostParameterValue (int index) const
{
    auto* parameter = getHostParameter (index);
    // The host sees the value narrowed to float, and setHostParameterValue compares against the
    // same narrowing.
    return parameter != nullptr ? (float) parameter->getNormalisedValue() : 0.0f;
}

void AudioProcessorLight::setHostParameterValue (int index, float normalisedValue)
{
    auto* parameter = getHostParameter (index);

    // The host only knows the float it read: writing that float back must
    // not move the stored double by the width of a float.
    if (parameter == nullptr || (float) parameter->getNormalisedValue() == normalisedValue)
        return;

    // Host writes may come on the audio thread (VST3 applies automation
    // inside process()): no change message is posted from here.
    const ::Parameter::ScopedDeferredNotifications deferred;
    parameter->setNormalisedValue (nullptr, true, (double) normalisedValue);
}

juce::String AudioProcessorLight::getHostParameterText (int index) const
{
    auto* parameter = getHostParameter (index);
    return parameter != nullptr ? parameter->getValueText() : juce::String();
}
