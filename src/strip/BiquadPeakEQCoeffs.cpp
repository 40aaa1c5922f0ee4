#include "strip/BiquadPeakEQCoeffs.h"

#include <cmath>

BiquadPeakEQCoeffs::BiquadPeakEQCoeffs() : SimpleNamableObject ("EQBand"), frequencyParameter (this)
{
    gainParameter.setRecalculator (this);
    widthParameter.setRecalculator (this);
    typeParameter.setRecalculator (this);
}

BiquadPeakEQCoeffs::~BiquadPeakEQCoeffs() = default;

void BiquadPeakEQCoeffs::nameChanged (const juce::String& newName)
{
    frequencyParameter.setName (newName + "-frequency");
    gainParameter.setName (newName + "-gain");
    widthParameter.setName (newName + "-width");
    typeParameter.setName (newName + "-type");
    SimpleNamableObject::nameChanged (newName);
}

void BiquadPeakEQCoeffs::updateIcons()
{
    // Built once: a host write of a band's gain or frequency recalculates on
    // the audio thread, where turning literals into strings would allocate.
    static const juce::String frequencyIcons[] = { "pk-freq", "ls-freq", "hs-freq", "bp-freq",
                                                   "lp-freq", "hp-freq", "nt-freq" };
    static const juce::String gainIcons[] = { "pk-gain", "ls-gain", "hs-gain", "empty", "empty", "empty", "empty" };

    if (typeIndex < 0 || typeIndex >= BiquadCoefficients::numTypes || typeIndex == iconTypeIndex)
        return;

    iconTypeIndex = typeIndex;

    frequencyParameter.setIconName (frequencyIcons[typeIndex]);
    gainParameter.setIconName (gainIcons[typeIndex]);
}

void BiquadPeakEQCoeffs::recalculate (Parameter*)
{
    if (pendingRecalculations.fetch_add (1, std::memory_order_acq_rel) != 0)
        return; // the thread at work sees this request and repeats

    for (;;)
    {
        const auto seen = pendingRecalculations.load (std::memory_order_acquire);
        recalculateNow();

        if (pendingRecalculations.fetch_sub (seen, std::memory_order_acq_rel) == seen)
            return;
    }
}

void BiquadPeakEQCoeffs::recalculateNow()
{
    q = getQ();
    typeIndex = (int) std::lround ((float) typeParameter.getValue());
    updateIcons();

    const double g = getGainDb();

    if (typeIndex < 3)
    {
        amplitude = std::pow (10.0, g / 40.0);

        // Shelves: this term is sqrt 2 for every gain, which fixes their slope.
        if (typeIndex == BiquadCoefficients::lowShelf || typeIndex == BiquadCoefficients::highShelf)
            q = std::sqrt ((1.0 + amplitude) - (amplitude - 1.0));
    }

    BiquadCoefficients c;

    // A preset may hold values outside the ranges; a set that overflows is
    // never handed to the filter, whose state it would poison for good.
    if (BiquadCoefficients::compute (typeIndex, frequencyParameter.getW0(), q, amplitude, c) && std::isfinite (c.b0) &&
        std::isfinite (c.b1) && std::isfinite (c.b2) && std::isfinite (c.a1) && std::isfinite (c.a2))
        coefficients.publish ({ c.b0, c.b1, c.b2, c.a1, c.a2 });

    recalculated();
}

BiquadCoefficients BiquadPeakEQCoeffs::getCoefficients() const noexcept
{
    const auto v = coefficients.read();
    BiquadCoefficients c;
    c.b0 = v[0];
    c.b1 = v[1];
    c.b2 = v[2];
    c.a1 = v[3];
    c.a2 = v[4];
    return c;
}

void BiquadPeakEQCoeffs::parameterMouseDown (Parameter* parameter, const juce::MouseEvent&)
{
    if (parameter == &gainParameter)
        widthParameter.beginChange();
    else if (parameter == &widthParameter)
        gainParameter.beginChange();
}

void BiquadPeakEQCoeffs::setRange (double lo, double hi)
{
    minFrequency = lo;
    maxFrequency = hi;
    frequencyParameter.rangeChanged();
}

void BiquadPeakEQCoeffs::setRate (double rate)
{
    if (rate == cachedRate)
        return;

    cachedRate = rate;
    frequencyParameter.setRate (rate);
    recalculate (nullptr);
}
