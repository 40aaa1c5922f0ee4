#pragma once

#include "params/ParameterList.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Parameter;

// juce::AudioPluginInstance has a nested Parameter of its own: inside the
// processor classes the model's parameter is spelt ::Parameter.

/** The plug-in processor's fixed answers, the parameters the host sees and
    the state bytes.

    Host parameters
    ---------------
    `pluginParameters` holds the published parameters in host index order,
    each under the name it was published with. It is filled once while the
    product is built and emptied first thing when the processor goes, so
    host indices never change during an instance's life. For every entry the
    framework gets one adapter (HostParameter) that answers by index through
    the host-parameter queries below; an index without an entry answers
    empty names and texts, reads 0 and ignores writes.

    A host write reaches the parameter without undo and without any
    notification back to the host. What the plug-in changes itself (editor,
    preset, undo, restored state) is announced by the concrete frame where
    hosts cannot read values back (LV2) or when the user asks for it (see
    MultiFxFrame); never from here and never on the audio thread.

    State
    -----
    The host's opaque state is JUCE's binary XML container around the
    document that createStateXml() builds; a block that does not unwrap to
    a document changes nothing. */
class AudioProcessorLight : public juce::AudioPluginInstance
{
public:
    AudioProcessorLight();
    ~AudioProcessorLight() override;

    //==========================================================================
    const juce::String getName() const override { return "unnamed"; }
    const juce::String getProgramName (int index) override { return "getProgramName(" + juce::String (index) + ")"; }

    /** "In 1 L", "In 1 R", "In 2 L", ... */
    const juce::String getInputChannelName (int channelIndex) const override;
    /** "Out 1 L", "Out 1 R", "Out 2 L", ... */
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }
    bool silenceInProducesSilenceOut() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    /** Stereo in and out, or mono in and out. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    void changeProgramName (int, const juce::String&) override {}

    void fillInPluginDescription (juce::PluginDescription&) const override {}

    //==========================================================================
    /** createStateXml() in the binary container; nothing is written when
        there is no document. Any thread the host uses. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override { getStateInformation (destData); }

    /** Unwraps the container and hands a document to setStateFromXml();
        anything else is ignored. Any byte sequence is safe here. */
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override
    {
        setStateInformation (data, sizeInBytes);
    }

    /** Replaces destData with JUCE's binary XML container around the
        document: magic number 0x21324356 ("VC2!"), the text's length n,
        the document as one line of UTF-8 without an XML declaration, and a
        zero byte, so n = size - 9. (JUCE 7's copyXmlToBinary() would add
        the declaration.) */
    static void wrapState (const juce::XmlElement& xml, juce::MemoryBlock& destData);

    /** The document inside a state block, or null; the text is checked as
        every outside document is (see OutsideText). */
    static std::unique_ptr<juce::XmlElement> unwrapState (const void* data, int sizeInBytes);

    //==========================================================================
    /** Whether the host may automate the entry at index (base: never). */
    virtual bool isHostAutomatable (int index) const;
    /** Restores the state from a document (base: nothing). */
    virtual void setStateFromXml (const juce::XmlElement& xml);
    /** A new state document owned by the caller, or null (base: null). */
    virtual std::unique_ptr<juce::XmlElement> createStateXml();

    //==========================================================================
    /** Appends a parameter to the host list under hostName and gives the
        framework its adapter. The parameter stays owned by its owner. */
    void publishParameter (::Parameter* parameter, const juce::String& hostName);

    int getNumHostParameters() const { return pluginParameters.getNumParameters(); }
    /** The entry's parameter, or null for an index without one. */
    ::Parameter* getHostParameter (int index) const;
    juce::String getHostParameterName (int index) const;
    /** The normalised value as a float (0 without an entry). Any thread. */
    float getHostParameterValue (int index) const;
    /** Host write: clamped, no undo, no host notification; equal values do
        nothing. Any thread; the recalculation runs on it. */
    void setHostParameterValue (int index, float normalisedValue);
    /** The value text of the current value. */
    juce::String getHostParameterText (int index) const;

    ParameterList& getPluginParameters() noexcept { return pluginParameters; }

protected:
    ParameterList pluginParameters { "pluginParameters" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorLight)
};
