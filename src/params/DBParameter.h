#pragma once

#include "params/SimpleParameter.h"

#include <atomic>

/** A level in decibels. Besides the decibel value it keeps the linear gain
    10^(dB / 20), which the audio thread reads, and which is also the value
    modulation starts from (modulation scales the gain rather than adding
    decibels). Text: "-3.50db"; typed text: the leading number, unit ignored. */
class DBParameter : public SimpleParameter
{
public:
    DBParameter (const juce::String& name, double minimumDb, double maximumDb, double defaultDb);
    ~DBParameter() override = default;

    /** 10^(value / 20); any thread. */
    double getLinearGain() const noexcept { return linearGain.load (std::memory_order_relaxed); }

    void applyValue (double v) override;

    juce::String valueToText (Parameter* parameter) override;
    double parseText (Parameter* parameter, const juce::String& text) override;

    static double decibelsToGain (double db) noexcept;

private:
    void updateLinearGain (double db) noexcept;

    std::atomic<double> linearGain { 1.0 };
};
