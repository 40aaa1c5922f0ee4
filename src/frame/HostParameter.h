#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class AudioProcessorLight;
class Parameter;

/** How one host parameter reads in real units: the law between the host's
    value (dB, Hz, %, a ratio, or a choice's number) and the parameter's own
    normalised position, taken from the parameter's kind.

    - decibels and percentages are linear in the parameter's range (a band
      gain's -1..1 position is 15 dB per unit);
    - a band frequency is f = lo * (hi / lo)^v, the band's own curve;
    - a ratio stored as 1 - 1/r reads as r; its top, an infinite ratio, is
      declared as maximumRatio, the largest finite value a host can write;
    - a parameter with exactly two options in 0..1 is a choice of two, and
      a switch when its upper option turns something on. */
struct HostScale
{
    enum class Law
    {
        linear,
        logarithmic,
        ratio,
        choice
    };

    Law law = Law::linear;
    /** The host values at normalised 0 and 1. */
    double lowest = 0.0, highest = 1.0;
    /** "dB", "Hz", "%", ":1" or empty. */
    juce::String unit;
    /** A choice whose upper option is "on" or "enabled". */
    bool isSwitch = false;

    /** The largest ratio a host is offered: 1000:1 is 0.999 of the range. */
    static constexpr double maximumRatio = 1000.0;

    static HostScale of (const Parameter& parameter);

    double toHost (double normalised) const;
    double toNormalised (double hostValue) const;
};

/** The framework's view of one host index: every answer is looked up by
    index in the processor's host list at the time it is asked, so the
    adapter stays harmless once that list has been emptied.

    Ranges
    ------
    Under the LV2 wrapper a host sees real units: the adapter's normalisable
    range runs over the parameter's HostScale, so the wrapper declares the
    real minimum, maximum and starting value and converts every value a host
    writes with the parameter's own law, and the two-option parameters are
    declared as enumerations (switches as toggles). Every other format keeps
    the normalised 0..1 view: no label, the default step count, continuous.

    What the host knows
    -------------------
    The adapter keeps the last value the host is known to hold: the value
    of its last write, or the last one the processor announced. The
    processor compares it with the parameter on the message thread and
    announces only what the host does not already know, so a host write is
    never sent back. */
class HostParameter : public juce::RangedAudioParameter
{
public:
    HostParameter (AudioProcessorLight& owner, int hostIndex);
    ~HostParameter() override = default;

    float getValue() const override;
    /** A host write: see AudioProcessorLight::setHostParameterValue(). The
        written value becomes what the host knows. Any thread. */
    void setValue (float newValue) override;
    /** The parameter's own default position; under LV2 the position a fresh
        instance starts from (see rememberStartValue), which the wrapper
        writes into the plug-in's description. */
    float getDefaultValue() const override;
    /** The position a fresh instance holds before the user's saved default
        state is loaded (see rememberFactoryValue): what the LV2
        description declares. */
    float getFactoryDefaultValue() const { return factoryValue; }
    juce::String getName (int maximumStringLength) const override;
    /** The unit under LV2, else empty. */
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    bool isAutomatable() const override { return true; }
    bool isOrientationInverted() const override { return false; }
    bool isMetaParameter() const override { return false; }

    /** The parameter formats only its current value, so every request gets
        the current value's text, cut to the maximum length; a choice under
        LV2 answers the name of the option at the requested position (the
        wrapper labels its enumeration with them). */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    juce::String getCurrentValueAsText() const override;
    /** Typed text through the parameter's own reader, as a 0..1 position;
        the current position when the text cannot be read. */
    float getValueForText (const juce::String& text) const override;

    /** The real-unit range under LV2, 0..1 otherwise. */
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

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

    const HostScale& getScale() const noexcept { return scale; }
    bool showsRealUnits() const noexcept { return realUnits; }

    /** Keeps the current position as the one a fresh instance starts from;
        called once the instance is fully built. */
    void rememberStartValue() { startValue = getValue(); }
    /** Keeps the current position as the factory one; called once the
        instance is built, before the user's default state is loaded. */
    void rememberFactoryValue() { factoryValue = getValue(); }

    //==========================================================================
    /** The value the host is known to hold; NaN when it knows none. */
    float getHostView() const noexcept { return hostView.load(); }
    /** Forgets what the host knows, so the next announcement sends it all. */
    void forgetHostView() noexcept { hostView.store (std::numeric_limits<float>::quiet_NaN()); }

    /** Message thread: when the parameter's value differs from what the host
        knows, takes it as known and answers true (the caller then sends it).
        A host write under way, or one that lands meanwhile, wins: nothing is
        taken and the host's value is never sent back. */
    bool takeChangeForHost (float& value) noexcept;

private:
    AudioProcessorLight& owner;
    const int hostIndex;
    const HostScale scale;
    const bool realUnits;
    const juce::NormalisableRange<float> range;
    float startValue = 0.0f, factoryValue = 0.0f;
    std::atomic<float> hostView { std::numeric_limits<float>::quiet_NaN() };
    std::atomic<int> hostWrites { 0 };

    JUCE_DECLARE_NON_COPYABLE (HostParameter)
};
