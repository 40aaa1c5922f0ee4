#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class AudioProcessorLight;

/** The framework's view of one host index: every answer is looked up by
    index in the processor's host list at the time it is asked, so the
    adapter stays harmless once that list has been emptied.

    One way only: the plug-in never calls the framework's notifying setters
    or gesture calls on it. Answers the framework's defaults (no label,
    default value 0, the default step count, automatable, not inverted, not
    a meta parameter) where the parameter model has nothing to say. */
class HostParameter : public juce::AudioProcessorParameterWithID
{
public:
    HostParameter (AudioProcessorLight& owner, int hostIndex);
    ~HostParameter() override = default;

    float getValue() const override;
    /** A host write: see AudioProcessorLight::setHostParameterValue(). */
    void setValue (float newValue) override;
    /** The parameter's own default position. Hosts take it as the value a
        parameter starts from (LV2 writes it into the plug-in's description,
        and a host that sends its ports' defaults would otherwise reset every
        parameter to its minimum). */
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    int getNumSteps() const override { return juce::AudioProcessor::getDefaultNumParameterSteps(); }
    bool isAutomatable() const override { return true; }
    bool isOrientationInverted() const override { return false; }
    bool isMetaParameter() const override { return false; }

    /** The parameter formats only its current value, so every request gets
        the current value's text, cut to the maximum length. */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    juce::String getCurrentValueAsText() const override;
    /** Typed text through the parameter's own reader, as a 0..1 position;
        the current position when the text cannot be read. */
    float getValueForText (const juce::String& text) const override;

    /** "p" and the host index in two digits ("p00", "p07", "p20"): the
        index is what identifies a host parameter, and it never changes
        during an instance's life.

        The wrappers build the formats' identifiers from this text (VST3
        hashes it; LV2 makes it the fragment of the parameter's URI), and
        they read it only from AudioProcessorParameterWithID, hence the base
        class. The letter keeps it a valid Turtle name, which bare digits
        are not (JUCE 7.0.5's LV2 wrapper would turn "1" to "9" all into
        "_", so LV2 hosts would see one parameter for nine); the padding
        makes hosts that order LV2 parameters by URI list them in host
        index order. */
    juce::String getParameterID() const override { return paramID; }

    /** The identifier of the host index. */
    static juce::String idForIndex (int hostIndex);

    int getHostIndex() const noexcept { return hostIndex; }

private:
    AudioProcessorLight& owner;
    const int hostIndex;

    JUCE_DECLARE_NON_COPYABLE (HostParameter)
};
