#pragma once

// The parameter classes of one equaliser band. Their values are normalised
// (frequency 0..1 on a log scale, gain -1..1, width -2..2 as a power of ten)
// so that presets survive range changes; text and typed text are in the
// band's own units.

#include "params/DBParameter.h"
#include "params/SimpleParameter.h"

#include <atomic>
#include <cmath>

/** What a band frequency asks of its recalculator (the band's coefficient
    object): the band's range in Hz. */
class BandFrequencyRange
{
public:
    virtual ~BandFrequencyRange() = default;
    virtual double getMinFrequency() const = 0;
    virtual double getMaxFrequency() const = 0;
};

/** Band frequency: f = min * (max / min)^v over the band's range. Keeps the
    angular frequency w0 = 2 pi f / rate for the rate it was last given.
    Both XML forms store the frequency in Hz with "absolute" = 1, so a preset
    keeps its frequency when the band's range changes. */
class BiquadFrequencyParameter : public SimpleParameter
{
public:
    /** owner: the recalculator, which also answers the range when it is a
        BandFrequencyRange (else 20 Hz to 20 kHz). */
    explicit BiquadFrequencyParameter (ParamaterRecalculator* owner);

    static constexpr const char* xmlClassName = "BiquadFrequencyParameter";
    juce::String getXmlClassName() const override { return xmlClassName; }

    double getFrequency() const { return frequencyFor (getValue()); }
    double frequencyFor (double v) const;
    /** The normalised value for a frequency; a range with equal ends maps
        every frequency to its one frequency. */
    double normalisedFor (double hz) const;

    /** Angular frequency for the current rate; read by the coefficient
        calculation on whichever thread recalculates. */
    double getW0() const noexcept { return w0.load (std::memory_order_relaxed); }
    double getRate() const noexcept { return rate.load (std::memory_order_relaxed); }

    /** Takes a processing rate, re-derives w0 and broadcasts a change. */
    void setRate (double newRate);

    void applyValue (double v) override;
    void rangeChanged() override;

    juce::String valueToText (Parameter* parameter) override;
    double parseText (Parameter* parameter, const juce::String& text) override;

    void writeStoredValue (juce::XmlElement& element) const override;
    double readStoredValue (const juce::XmlElement& element, juce::StringRef attribute, double fallback) const override;

private:
    double minFrequency() const;
    double maxFrequency() const;
    void updateW0() noexcept;

    std::atomic<double> rate { 1000.0 };
    std::atomic<double> w0 { 0.0 };
};

/** Band gain: dB = 15 * v. */
class BiquadGainParameter : public DBParameter
{
public:
    BiquadGainParameter();

    static constexpr double maxGainDb = 15.0;
    double getGainDb() const noexcept { return maxGainDb * getValue(); }

    juce::String valueToText (Parameter* parameter) override;
    double parseText (Parameter* parameter, const juce::String& text) override;
};

/** Band width: Q = 0.1^v, from 100 (v = -2) down to 0.01 (v = 2). */
class BiquadWidthParameter : public SimpleParameter
{
public:
    BiquadWidthParameter();

    static double qFor (double v) { return std::pow (0.1, v); }
    double getQ() const { return qFor (getValue()); }

    juce::String valueToText (Parameter* parameter) override;
    /** Typed Q, clamped to 0.01..100 first. */
    double parseText (Parameter* parameter, const juce::String& text) override;
};

/** Filter type 0..6 with one option per type. */
class BandTypeParameter : public SimpleParameter
{
public:
    BandTypeParameter();
};

/** Which channels the band would filter. Recorded, inert: both channels are
    always filtered alike. */
class TargetChannelParameter : public SimpleParameter
{
public:
    TargetChannelParameter();
};
