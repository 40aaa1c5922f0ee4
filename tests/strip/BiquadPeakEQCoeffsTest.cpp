/*
 * Checks one equaliser band that turns four parameters (gain, frequency, width, type) into biquad
 * coefficients. It covers how each parameter prints and parses text, how the band's name prefixes
 * the parameter names, that the coefficients follow every parameter and the sample rate, and how
 * the frequency is stored in XML. The coefficient tests compare against
 * BiquadCoefficients::compute called directly with w0 = 2π·f/rate, so the band must reach the same
 * doubles as that function.
 */
#include "strip/BiquadPeakEQCoeffs.h"

#include <gtest/gtest.h>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

// EXPECT_DOUBLE_EQ allows only a few units in the last place, so a band that reaches the same
// coefficients through a different order of operations can still fail here.
void expectCoefficients (const BiquadCoefficients& a, const BiquadCoefficients& b)
{
    EXPECT_DOUBLE_EQ (a.b0, b.b0);
    EXPECT_DOUBLE_EQ (a.b1, b.b1);
    EXPECT_DOUBLE_EQ (a.b2, b.b2);
    EXPECT_DOUBLE_EQ (a.a1, b.a1);
    EXPECT_DOUBLE_EQ (a.a2, b.a2);
}
} // namespace

TEST (BiquadPeakEQCoeffs, TextsAndTypedValues)
{
    BiquadPeakEQCoeffs band;
    // The frequency map is logarithmic from 20 Hz to 20 kHz, so the default normalised 0.5 reads
    // sqrt(20 × 20000) ≈ 632.46 Hz.
    EXPECT_EQ (band.frequencyParameter.getValueText(), "632.46hz");
    EXPECT_EQ (band.widthParameter.getValueText(), "1.00");
    EXPECT_EQ (band.typeParameter.getValueText(), "peak");

    // Gain is linear in the normalised value: 1.0 reads 15 dB, so typing 6 dB must parse back to 6
    // / 15 = 0.4.
    band.gainParameter.setValue (1.0);
    EXPECT_EQ (band.gainParameter.getValueText(), "15.00db");

    struct Typed
    {
        Parameter* parameter;
        const char* text;
        double expected;
    };
    // Width is stored as −log10(Q): Q 0.5 gives 0.30103, and typed Q is first clamped to
    // 0.01..100, which gives 2 and −2 at the ends. Typed frequencies invert the log map, so 20000
    // Hz gives 1 and 632.455532 Hz gives 0.5. A type is parsed by its option name into its index.
    const Typed cases[] = {
        { &band.gainParameter, "6db", 0.4 },        { &band.widthParameter, "0.5", 0.30102999566398120 },
        { &band.widthParameter, "1000", -2.0 }, // clamped to Q 100 first
        { &band.widthParameter, "0", 2.0 },     // clamped to Q 0.01
        { &band.frequencyParameter, "20000", 1.0 }, { &band.frequencyParameter, "632.455532", 0.5 },
        { &band.typeParameter, "High Pass", 5.0 },
    };
    for (auto& c : cases)
    {
        auto* reader = c.parameter->getTextReader();
        ASSERT_NE (reader, nullptr);
        // Every parameter here must supply a text reader; the 1e-9 tolerance absorbs rounding in
        // the log and power conversions.
        EXPECT_NEAR (reader->parseText (c.parameter, c.text), c.expected, 1e-9) << c.text;
    }
}

TEST (BiquadPeakEQCoeffs, NamesTheParametersAfterTheBand)
{
    BiquadPeakEQCoeffs band;
    // An unnamed band keeps bare parameter names; after setName, each name carries the band's name
    // and a hyphen, so several bands can put their parameters in one list without clashing.
    EXPECT_EQ (band.getName(), "EQBand");
    EXPECT_EQ (band.gainParameter.getName(), "gain");
    band.setName ("pk1");
    EXPECT_EQ (band.gainParameter.getName(), "pk1-gain");
    EXPECT_EQ (band.frequencyParameter.getName(), "pk1-frequency");
    EXPECT_EQ (band.widthParameter.getName(), "pk1-width");
    EXPECT_EQ (band.typeParameter.getName(), "pk1-type");
}

TEST (BiquadPeakEQCoeffs, CoefficientsFollowEveryParameterAndTheRate)
{
    BiquadPeakEQCoeffs band;
    band.setRate (48000.0);
    band.setName ("hp");
    band.typeParameter.setValue (BiquadCoefficients::highPass);
    // Normalised 0 is the bottom of the range, 20 Hz; width 0.1333 gives Q = 10^−0.1333 ≈ 0.7357.
    band.frequencyParameter.setValue (0.0); // 20 Hz
    band.widthParameter.setValue (0.1333);
    EXPECT_NEAR (band.getQ(), 0.7357, 5e-5);

    BiquadCoefficients expected;
    // Reference coefficients with w0 = 2π·20/48000 and unity gain; the band's own set must match
    // them.
    BiquadCoefficients::compute (BiquadCoefficients::highPass, twoPi * 20.0 / 48000.0, band.getQ(), 1.0, expected);
    expectCoefficients (band.getCoefficients(), expected);
    // Icon names combine the band's name with the type; a high pass uses no gain, so its gain icon
    // is "empty".
    EXPECT_EQ (band.frequencyParameter.getOwnIconName(), "hp-freq");
    EXPECT_EQ (band.gainParameter.getOwnIconName(), "empty");

    // A new rate moves w0; the same rate again changes nothing.
    band.setRate (96000.0);
    // No parameter was touched, so this match shows the band recomputed from the new rate alone,
    // with w0 = 2π·20/96000.
    BiquadCoefficients::compute (BiquadCoefficients::highPass, twoPi * 20.0 / 96000.0, band.getQ(), 1.0, expected);
    expectCoefficients (band.getCoefficients(), expected);
    EXPECT_EQ (band.getCachedRate(), 96000.0);
}

TEST (BiquadPeakEQCoeffs, ShelvesIgnoreTheWidth)
{
    BiquadPeakEQCoeffs band;
    band.setRate (44100.0);
    band.typeParameter.setValue (BiquadCoefficients::lowShelf);
    band.gainParameter.setValue (0.4);
    const auto before = band.getCoefficients();
    // For a shelf the band keeps Q at sqrt(2) whatever the width, so changing the width must leave
    // the coefficients unchanged to the bit.
    band.widthParameter.setValue (1.5);
    expectCoefficients (band.getCoefficients(), before);
    EXPECT_DOUBLE_EQ (band.getQInUse(), std::sqrt (2.0));
    EXPECT_EQ (band.frequencyParameter.getOwnIconName(), "ls-freq");
    EXPECT_EQ (band.gainParameter.getOwnIconName(), "ls-gain");

    band.gainParameter.setValue (0.0); // a 0 dB shelf is the identity
    const auto c = band.getCoefficients();
    // At 0 dB the numerator equals the denominator, so H(z) = 1: b0 is 1, and b1 and b2 equal a1
    // and a2.
    EXPECT_NEAR (c.b0, 1.0, 1e-12);
    EXPECT_NEAR (c.b1, c.a1, 1e-12);
    EXPECT_NEAR (c.b2, c.a2, 1e-12);
}

TEST (BiquadPeakEQCoeffs, EqualRangeEndsMapEverythingToOneFrequency)
{
    BiquadPeakEQCoeffs band;
    // With both ends equal, every normalised value must give 10 kHz, and parsing a typed frequency
    // must still return a finite number that also lands on 10 kHz.
    band.setRange (10000.0, 10000.0);
    for (double v : { 0.0, 0.3, 1.0 })
    {
        band.frequencyParameter.setValue (v);
        EXPECT_DOUBLE_EQ (band.frequencyParameter.getFrequency(), 10000.0);
    }
    const auto typed = band.frequencyParameter.parseText (&band.frequencyParameter, "500");
    EXPECT_TRUE (std::isfinite (typed));
    band.frequencyParameter.setValue (typed);
    EXPECT_DOUBLE_EQ (band.frequencyParameter.getFrequency(), 10000.0);
}

TEST (BiquadPeakEQCoeffs, FrequencyIsStoredInHzAndSurvivesARangeChange)
{
    BiquadPeakEQCoeffs band;
    band.setName ("pk1");
    // normalisedFor inverts the range map, so this sets the band to exactly 1000 Hz.
    band.frequencyParameter.setValue (band.frequencyParameter.normalisedFor (1000.0));

    juce::XmlElement generic ("root"), preset ("preset");
    // Two forms: the generic element, and the preset form with a "parameter" child. Both must hold
    // the value in Hz, not the normalised position.
    band.frequencyParameter.writeXml (generic, 0);
    band.frequencyParameter.writeParameterXml (preset, 1);

    auto* e = generic.getChildByName ("biquadfrequencyparameter");
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getStringAttribute ("type"), "biquadfrequencyparameter");
    EXPECT_TRUE (e->getBoolAttribute ("absolute"));
    EXPECT_NEAR (e->getDoubleAttribute ("value"), 1000.0, 1e-9);
    EXPECT_NEAR (preset.getChildByName ("parameter")->getDoubleAttribute ("value"), 1000.0, 1e-9);

    for (auto* xml : { &generic, &preset })
    {
        BiquadPeakEQCoeffs other;
        other.setName ("pk1");
        // Under a 100–5000 Hz range, 1000 Hz sits at another normalised position; because the
        // value is stored in Hz, both readers must still land on 1000 Hz.
        other.setRange (100.0, 5000.0);
        if (xml == &generic)
            other.frequencyParameter.readXml (*xml, 0, nullptr);
        else
            other.frequencyParameter.readParameterXml (*xml, 1, nullptr);
        EXPECT_NEAR (other.frequencyParameter.getFrequency(), 1000.0, 1e-9);
    }

    // Without "absolute" the stored number is the normalised value.
    e->removeAttribute ("absolute");
    e->setAttribute ("value", 0.25);
    // Without the flag, the stored 0.25 is taken as the normalised value and kept as it is, not
    // converted from Hz.
    band.frequencyParameter.readXml (generic, 0, nullptr);
    EXPECT_DOUBLE_EQ (band.frequencyParameter.getValue(), 0.25);
}

TEST (BiquadPeakEQCoeffs, OverflowingPresetValuesNeverReachTheFilter)
{
    BiquadPeakEQCoeffs band;
    band.setRate (48000.0);
    band.gainParameter.setValue (0.2);
    const auto good = band.getCoefficients();

    juce::XmlElement preset ("preset");
    auto* e = preset.createNewChildElement ("parameter");
    e->setAttribute ("name", "gain");
    e->setAttribute ("value", "1e6"); // unclamped preset value: 10^(1.5e7 / 40)
    // The preset form is read without clamping; the coefficients must stay those computed for gain
    // 0.2, so an overflowing gain may not replace them.
    band.gainParameter.readParameterXml (preset, 1, nullptr);

    expectCoefficients (band.getCoefficients(), good);
}
