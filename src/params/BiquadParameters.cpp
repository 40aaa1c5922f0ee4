#include "params/BiquadParameters.h"

#include "model/XmlText.h"
#include "params/ValueText.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
// The highest band frequency, as a share of the processing rate (0.5 is Nyquist).
constexpr double highestShareOfRate = 0.49;
} // namespace

//==============================================================================
BiquadFrequencyParameter::BiquadFrequencyParameter (ParamaterRecalculator* owner) :
    SimpleParameter ("freq", 0.0, 1.0, 0.5)
{
    setRecalculator (owner);
    setIconName ("eqFreq");
    updateW0();
}

double BiquadFrequencyParameter::minFrequency() const
{
    if (auto* coeffs = dynamic_cast<const BandFrequencyRange*> (getRecalculator()))
        return coeffs->getMinFrequency();

    return 20.0;
}

double BiquadFrequencyParameter::maxFrequency() const
{
    if (auto* coeffs = dynamic_cast<const BandFrequencyRange*> (getRecalculator()))
        return coeffs->getMaxFrequency();

    return 20000.0;
}

double BiquadFrequencyParameter::frequencyFor (double v) const
{
    const auto lo = minFrequency();
    return lo * std::pow (maxFrequency() / lo, v);
}

double BiquadFrequencyParameter::normalisedFor (double hz) const
{
    const auto lo = minFrequency();
    const auto hi = maxFrequency();

    if (lo == hi)
        return getValue();

    const auto v = std::log (hz / lo) / std::log (hi / lo);

    if (! std::isfinite (v))
        return v;

    // The logarithm can land a step beside the value that produced the
    // frequency; take the neighbour that gives the frequency back exactly, so
    // a stored preset or project reads back bit for bit.
    auto best = v;

    for (auto candidate : { std::nextafter (v, -1.0e300), std::nextafter (v, 1.0e300) })
        if (std::abs (frequencyFor (candidate) - hz) < std::abs (frequencyFor (best) - hz))
            best = candidate;

    return best;
}

void BiquadFrequencyParameter::updateW0() noexcept
{
    // A band above the processing rate's Nyquist frequency (the 20 kHz
    // shelf at 22.05 kHz without oversampling) would give a negative
    // bandwidth term and an unstable filter; it is held just below Nyquist,
    // which only ever engages at such low processing rates.
    //
    // A rate change (message thread) and a value change (host) may meet:
    // whoever finds rate or frequency changed after storing computes again,
    // so the last w0 stored always belongs to the current pair.
    // Two writers at most (the message thread and the host's), so a couple
    // of rounds settle it; NaN (a band not ranged yet) compares as unchanged.
    const auto same = [] (double a, double b) { return a == b || (std::isnan (a) && std::isnan (b)); };

    for (int round = 0; round < 4; ++round)
    {
        const auto r = rate.load();
        const auto f = getFrequency();
        w0.store (twoPi * std::min (f, highestShareOfRate * r) / r);

        if (same (r, rate.load()) && same (f, getFrequency()))
            return;
    }
}

void BiquadFrequencyParameter::applyValue (double v)
{
    SimpleParameter::applyValue (v);
    updateW0();
}

void BiquadFrequencyParameter::rangeChanged() { updateW0(); }

void BiquadFrequencyParameter::setRate (double newRate)
{
    if (! (newRate > 0.0))
        return;

    rate.store (newRate);
    updateW0();
    sendChangeMessage();
}

juce::String BiquadFrequencyParameter::valueToText (Parameter*) { return ValueText::format (getFrequency(), 2) + "hz"; }

double BiquadFrequencyParameter::parseText (Parameter*, const juce::String& text)
{
    return normalisedFor (text.getDoubleValue());
}

void BiquadFrequencyParameter::writeStoredValue (juce::XmlElement& element) const
{
    XmlText::setDouble (element, "value", getFrequency());
    element.setAttribute ("absolute", 1);
}

double BiquadFrequencyParameter::readStoredValue (const juce::XmlElement& element, juce::StringRef attribute,
                                                  double fallback) const
{
    if (! XmlText::getBool (element, "absolute", false))
        return SimpleParameter::readStoredValue (element, attribute, fallback);

    return normalisedFor (XmlText::getDouble (element, "value", getFrequency()));
}

//==============================================================================
BiquadGainParameter::BiquadGainParameter() : DBParameter ("gain", -1.0, 1.0, 0.0) { setIconName ("eqGain"); }

juce::String BiquadGainParameter::valueToText (Parameter*) { return ValueText::format (getGainDb(), 2) + "db"; }

double BiquadGainParameter::parseText (Parameter*, const juce::String& text)
{
    return text.getDoubleValue() / maxGainDb;
}

//==============================================================================
BiquadWidthParameter::BiquadWidthParameter() : SimpleParameter ("Q", -2.0, 2.0, 0.0)
{
    setIconName ("q");
    setBarFromZero (true);
}

juce::String BiquadWidthParameter::valueToText (Parameter*) { return ValueText::format (getQ(), 2); }

double BiquadWidthParameter::parseText (Parameter*, const juce::String& text)
{
    const auto q = juce::jlimit (0.01, 100.0, text.getDoubleValue());
    return -std::log10 (q);
}

//==============================================================================
BandTypeParameter::BandTypeParameter() : SimpleParameter ("type", 0.0, 6.0, 0.0)
{
    const char* names[] = { "peak", "low shelf", "high shelf", "band pass", "low pass", "high pass", "notch" };
    const char* icons[] = { "pk", "ls", "hs", "bp", "lp", "hp", "nt" };

    for (int i = 0; i < 7; ++i)
        addOption (new ParameterOption (names[i], icons[i], (double) i));
}

TargetChannelParameter::TargetChannelParameter() : SimpleParameter ("chan", 0.0, 4.0, 0.0)
{
    const char* names[] = { "all", "left", "right", "mid", "side" };
    const char* icons[] = { "c_all", "c_left", "c_right", "c_mid", "c_side" };

    for (int i = 0; i < 5; ++i)
        addOption (new ParameterOption (names[i], icons[i], (double) i));
}
