/*
 * HostScale::of() picks a law, host range and unit from the parameter's kind, and toHost() and
 * toNormalised() convert between that range and the 0..1 position. Each HostParameter fixes its
 * scale and range at construction from the entry then at its index, and answers every later query
 * by index through the owner. A write runs with hostWrites raised and leaves the value read back
 * in hostView; takeChangeForHost() compares hostView with the live value, so the message thread
 * announces only changes the host did not write.
 */
#include "frame/HostParameter.h"

#include "frame/AudioProcessorLight.h"
#include "params/BiquadParameters.h"
#include "params/Parameter.h"
#include "params/ParameterOption.h"
#include "params/PercentageParameter.h"
#include "params/RatioParameter.h"

#include <cmath>

//==============================================================================
HostScale HostScale::of (const Parameter& parameter)
{
    HostScale s;
    const auto lo = parameter.getMinimum(), hi = parameter.getMaximum();
    s.lowest = lo;
    s.highest = hi;

    // The kinds are tried in this order and the first match wins; a parameter matching none stays
    // linear over its own minimum and maximum with no unit.
    if (auto* frequency = dynamic_cast<const BiquadFrequencyParameter*> (&parameter))
    {
        s.law = Law::logarithmic;
        s.lowest = frequency->frequencyFor (lo);
        s.highest = frequency->frequencyFor (hi);
        s.unit = "Hz";
    }
    else if (dynamic_cast<const BiquadGainParameter*> (&parameter) != nullptr)
    {
        s.lowest = BiquadGainParameter::maxGainDb * lo;
        s.highest = BiquadGainParameter::maxGainDb * hi;
        s.unit = "dB";
    }
    else if (dynamic_cast<const DBParameter*> (&parameter) != nullptr)
    {
        s.unit = "dB";
    }
    else if (dynamic_cast<const PercentageParameter*> (&parameter) != nullptr)
    {
        s.lowest = 100.0 * lo;
        s.highest = 100.0 * hi;
        s.unit = "%";
    }
    else if (dynamic_cast<const RatioParameter*> (&parameter) != nullptr)
    {
        // The host range is 1..maximumRatio whatever the parameter's own minimum and maximum.
        s.law = Law::ratio;
        s.lowest = 1.0;
        s.highest = maximumRatio;
        s.unit = ":1";
    }
    else if (const auto& options = parameter.getOptions(); options.size() == 2 && lo == 0.0 && hi == 1.0)
    {
        s.law = Law::choice;
        const auto upper = options.getLast()->getName().toLowerCase();
        s.isSwitch = upper == "on" || upper == "enabled";
    }

    return s;
}

double HostScale::toHost (double normalised) const
{
    normalised = juce::jlimit (0.0, 1.0, normalised);

    switch (law)
    {
        case Law::logarithmic:
            // On a 20..20000 Hz band, position 0.5 gives 20 * 1000^0.5, about 632 Hz; a
            // non-positive lowest yields lowest everywhere.
            return lowest > 0.0 ? lowest * std::pow (highest / lowest, normalised) : lowest;
        case Law::ratio:
            // The stored value is 1 - 1/r over 0..1 (see RatioParameter).
            return normalised >= 1.0 - 1.0 / maximumRatio ? maximumRatio : 1.0 / (1.0 - normalised);
        case Law::linear:
        case Law::choice:
            break;
    }

    // A percentage on 0..1 becomes 0..100, so position 0.25 reads 25.
    return lowest + (highest - lowest) * normalised;
}

double HostScale::toNormalised (double hostValue) const
{
    // Positive infinity gives 1; negative infinity and NaN give 0, since NaN > 0 is false.
    if (! std::isfinite (hostValue))
        return hostValue > 0.0 ? 1.0 : 0.0;

    double n = 0.0;

    switch (law)
    {
        case Law::logarithmic:
            // The inverse of toHost(): 632 Hz on 20..20000 gives log(31.6)/log(1000), about 0.5;
            // zero or negative host values give 0.
            n = (lowest > 0.0 && highest > lowest && hostValue > 0.0)
                    ? std::log (hostValue / lowest) / std::log (highest / lowest)
                    : 0.0;
            break;
        case Law::ratio:
            // The top of the host's range is the infinite ratio.
            n = hostValue >= maximumRatio ? 1.0 : 1.0 - 1.0 / juce::jmax (1.0, hostValue);
            break;
        case Law::linear:
        case Law::choice:
            n = highest > lowest ? (hostValue - lowest) / (highest - lowest) : 0.0;
            break;
    }

    return juce::jlimit (0.0, 1.0, n);
}

//==============================================================================
namespace
{
HostScale scaleOf (const AudioProcessorLight& owner, int index)
{
    auto* parameter = owner.getHostParameter (index);
    // An index without an entry gets the default scale: linear 0..1, no unit.
    return parameter != nullptr ? HostScale::of (*parameter) : HostScale();
}

juce::NormalisableRange<float> rangeFor (const HostScale& scale, bool realUnits)
{
    if (! realUnits || ! (scale.highest > scale.lowest))
        return { 0.0f, 1.0f };

    // The conversions run in double, so a host value lands on the position a
    // normalised write of the same point gives (-25 dB on -50..0 is 0.5).
    return { (float) scale.lowest, (float) scale.highest,
             [scale] (float, float, float normalised) { return (float) scale.toHost ((double) normalised); },
             [scale] (float, float, float hostValue) { return (float) scale.toNormalised ((double) hostValue); } };
}
} // namespace

// range is built from scale and realUnits, which the members' declared order initialises before
// it.
HostParameter::HostParameter (AudioProcessorLight& o, int index) :
    juce::RangedAudioParameter (idForIndex (index), {}),
    owner (o),
    hostIndex (index),
    scale (scaleOf (o, index)),
    realUnits (o.wrapperType == juce::AudioProcessor::wrapperType_LV2),
    range (rangeFor (scale, realUnits))
{
    // Both positions start at the parameter's default until rememberStartValue() and
    // rememberFactoryValue() overwrite them.
    if (auto* parameter = owner.getHostParameter (hostIndex))
        startValue = factoryValue = (float) parameter->getDefaultNormalisedValue();
}

juce::String HostParameter::idForIndex (int hostIndex) { return "p" + juce::String (hostIndex).paddedLeft ('0', 2); }

float HostParameter::getValue() const { return owner.getHostParameterValue (hostIndex); }

float HostParameter::getDefaultValue() const
{
    if (realUnits)
        return startValue;

    if (auto* parameter = owner.getHostParameter (hostIndex))
        return (float) parameter->getDefaultNormalisedValue();

    return 0.0f;
}

void HostParameter::setValue (float newValue)
{
    // While the write is under way the message thread announces nothing of
    // this parameter; afterwards the host knows the value it wrote.
    ++hostWrites;
    owner.setHostParameterValue (hostIndex, newValue);
    // The value read back, not newValue, is stored, so a clamped or unchanged write matches what
    // getValue() later returns.
    hostView.store (getValue());
    --hostWrites;
}

bool HostParameter::takeChangeForHost (float& value) noexcept
{
    if (hostWrites.load() != 0)
        return false;

    auto known = hostView.load();
    value = getValue();

    if (value == known)
        return false;

    // The exchange fails when a write has stored its own value meanwhile, and the second count
    // catches a write that began after the first check.
    return hostView.compare_exchange_strong (known, value) && hostWrites.load() == 0;
}

juce::String HostParameter::getName (int maximumStringLength) const
{
    return owner.getHostParameterName (hostIndex).substring (0, juce::jmax (0, maximumStringLength));
}

juce::String HostParameter::getLabel() const { return realUnits ? scale.unit : juce::String(); }

int HostParameter::getNumSteps() const
{
    return realUnits && scale.law == HostScale::Law::choice ? 2 : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool HostParameter::isDiscrete() const { return realUnits && scale.law == HostScale::Law::choice; }

bool HostParameter::isBoolean() const { return isDiscrete() && scale.isSwitch; }

juce::String HostParameter::getText (float normalisedValue, int maximumStringLength) const
{
    // Every position starts from the current value's text, whatever normalisedValue asks for.
    auto text = owner.getHostParameterText (hostIndex);

    if (isDiscrete())
        if (auto* parameter = owner.getHostParameter (hostIndex))
        {
            // A choice's options sit at the two ends of its range.
            const auto wanted = normalisedValue >= 0.5f ? parameter->getMaximum() : parameter->getMinimum();

            // When no option's value equals the wanted end, the current value's text stays.
            for (auto* option : parameter->getOptions())
                if (option->getOptionValue() == wanted)
                    text = option->getName();
        }

    return text.substring (0, juce::jmax (0, maximumStringLength));
}

juce::String HostParameter::getCurrentValueAsText() const { return owner.getHostParameterText (hostIndex); }

float HostParameter::getValueForText (const juce::String& text) const
{
    auto* parameter = owner.getHostParameter (hostIndex);

    if (parameter == nullptr)
        return 0.0f;

    const auto current = (float) parameter->getNormalisedValue();
    auto* reader = parameter->getTextReader();
    const auto span = parameter->getMaximum() - parameter->getMinimum();

    // Without a reader, or with a zero or NaN span, the current position is kept.
    if (reader == nullptr || ! (span > 0.0))
        return current;

    const auto value = reader->parseText (parameter, text);

    if (! std::isfinite (value))
        return current;

    // The parsed value is mapped linearly from the parameter's minimum..maximum: -25 on -50..0
    // gives 0.5.
    return (float) juce::jlimit (0.0, 1.0, (value - parameter->getMinimum()) / span);
}
