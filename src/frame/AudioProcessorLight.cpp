#include "frame/AudioProcessorLight.h"

#include "frame/HostParameter.h"
#include "params/Parameter.h"

namespace
{
juce::String channelName (const char* prefix, int index)
{
    return prefix + juce::String (index / 2 + 1) + (index % 2 == 0 ? " L" : " R");
}

/** Over-estimates the element nesting of XML text: every '<' that opens
    something other than a closing tag, a declaration or a comment counts as
    a level, every "</" and "/>" closes one. Exact for the documents this
    system writes, which escape '<' and '>' in attribute values. */
bool nestsDeeperThan (const char* text, size_t size, int limit)
{
    int depth = 0;

    for (size_t i = 0; i < size; ++i)
    {
        const auto c = text[i];
        const auto next = i + 1 < size ? text[i + 1] : '\0';

        if (c == '<')
        {
            if (next == '/')
                depth = juce::jmax (0, depth - 1);
            else if (next != '?' && next != '!' && ++depth > limit)
                return true;
        }
        else if (c == '/' && next == '>')
        {
            depth = juce::jmax (0, depth - 1);
        }
    }

    return false;
}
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
    const auto length = text.getNumBytesAsUTF8();

    destData.reset();
    juce::MemoryOutputStream out (destData, false);
    out.writeInt (0x21324356); // "VC2!", little-endian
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
    constexpr int headerSize = 8; // magic number and length
    constexpr size_t padding = 4; // longer than any UTF-8 sequence's tail

    if (data == nullptr || sizeInBytes <= headerSize)
        return {};

    // JUCE's UTF-8 decoder may read the continuation bytes of a sequence cut
    // at the end of the text, past the block the host owns. A copy ending in
    // zero bytes (which never continue a sequence) keeps it inside memory we own.
    juce::MemoryBlock padded (data, (size_t) sizeInBytes);
    padded.setSize ((size_t) sizeInBytes + padding, true);

    const auto* text = static_cast<const char*> (padded.getData()) + headerSize;

    if (nestsDeeperThan (text, (size_t) (sizeInBytes - headerSize), maximumStateDepth))
        return {};

    return getXmlFromBinary (padded.getData(), sizeInBytes);
}

bool AudioProcessorLight::isHostAutomatable (int) const { return false; }

void AudioProcessorLight::setStateFromXml (const juce::XmlElement&) {}

std::unique_ptr<juce::XmlElement> AudioProcessorLight::createStateXml() { return {}; }

//==============================================================================
void AudioProcessorLight::publishParameter (::Parameter* parameter, const juce::String& hostName)
{
    if (parameter == nullptr)
        return;

    const auto index = pluginParameters.getNumParameters();
    pluginParameters.addParameter (parameter, hostName);
    addHostedParameter (std::make_unique<HostParameter> (*this, index));
}

::Parameter* AudioProcessorLight::getHostParameter (int index) const
{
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
