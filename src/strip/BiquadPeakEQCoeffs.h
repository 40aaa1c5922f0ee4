#pragma once

#include "dsp/BiquadCoefficients.h"
#include "dsp/PublishedRecord.h"
#include "model/SimpleNamableObject.h"
#include "params/BiquadParameters.h"
#include "params/ParamaterRecalculator.h"
#include "params/ParameterInteractionListener.h"

/** The coefficient side of one equaliser band: its four parameters (type,
    gain, frequency, width) and the biquad coefficients derived from them.

    recalculate() runs on whichever thread changed a parameter (message
    thread for the editor, the host's or the audio thread for automation)
    and publishes a complete coefficient set; the audio thread takes a
    consistent copy at the start of each block with getCoefficients(),
    without locks. Two threads changing parameters at once never run a
    recalculation side by side and never wait for each other: the one that
    started last leaves its request to the one already at work, which
    repeats until no request is left. */
class BiquadPeakEQCoeffs : public ParamaterRecalculator,
                           public SimpleNamableObject,
                           public ParameterInteractionListener,
                           public BandFrequencyRange
{
public:
    BiquadPeakEQCoeffs();
    ~BiquadPeakEQCoeffs() override;

    void recalculate (Parameter* parameter) override;

    double getGainDb() const { return getMaxGainDb() * gainParameter.getValue(); }
    double getAmplitude() const { return std::pow (10.0, getGainDb() / 40.0); }
    double getMinFrequency() const override { return minFrequency; }
    double getMaxFrequency() const override { return maxFrequency; }
    /** Gives the frequency and gain parameters the icons of the current type. */
    virtual void updateIcons();
    virtual double getMaxGainDb() const { return BiquadGainParameter::maxGainDb; }
    virtual double getQ() const { return widthParameter.getQ(); }

    /** A gesture on the gain also marks the width's start, and vice versa. */
    void parameterMouseDown (Parameter* parameter, const juce::MouseEvent&) override;

    /** Sets the frequency range in Hz (before the frequency is set). */
    void setRange (double lo, double hi);

    /** Gives the band a processing rate; the same rate again does nothing. */
    void setRate (double rate);
    double getCachedRate() const noexcept { return cachedRate; }

    /** The last complete coefficient set; audio thread, lock-free. */
    BiquadCoefficients getCoefficients() const noexcept;

    int getTypeIndex() const noexcept { return typeIndex; }
    double getAmplitudeInUse() const noexcept { return amplitude; }
    double getQInUse() const noexcept { return q; }

    BandTypeParameter typeParameter;
    BiquadGainParameter gainParameter;
    BiquadFrequencyParameter frequencyParameter;
    BiquadWidthParameter widthParameter;

protected:
    /** Renames the four parameters after the band ("pk1" -> "pk1-gain"). */
    void nameChanged (const juce::String& newName) override;

    /** Extra work of the band at the end of each recalculation. */
    virtual void recalculated() {}

private:
    /** One recalculation from the parameters' current values. */
    void recalculateNow();

    std::atomic<int> typeIndex { 0 };
    int iconTypeIndex = -1; // the type the icon names were last set for
    std::atomic<double> amplitude { 1.0 };
    std::atomic<double> q { 1.0 };
    // Recalculations asked for and not yet done (see recalculate).
    std::atomic<int> pendingRecalculations { 0 };
    double minFrequency = 20.0, maxFrequency = 20000.0;
    double cachedRate = 1000.0;
    PublishedRecord<5> coefficients { { 1.0, 0.0, 0.0, 0.0, 0.0 } };

    JUCE_DECLARE_NON_COPYABLE (BiquadPeakEQCoeffs)
};
