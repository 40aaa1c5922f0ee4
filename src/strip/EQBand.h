#pragma once

#include "chain/MultiFXChainElement.h"
#include "strip/BiquadPeakEQCoeffs.h"

/** An effect element that filters its block with one biquad. Its
    coefficients come from its coefficient object (type, gain, frequency,
    width); its state pairs 0..3 are the filter state (x1, x2, y1, y2) and
    pair 4 receives w0 and A when the state is reset. The channel strip owns
    six as members: its kernel (dsp/StripKernel) filters the strip's working
    copy with each band's coefficients and state pairs. */
class EQBand : public MultiFXChainElement
{
public:
    /** A standalone band, with the block road of every element. */
    EQBand();
    /** A band inside another element (see MultiFXChainElement::Member);
        implicit, so that an owner can list its bands in an array's
        initialiser. */
    EQBand (Member);
    ~EQBand() override;

    static constexpr const char* xmlClassName = "EQBand";
    juce::String getXmlClassName() const override { return xmlClassName; }

    /** The frequency range in Hz; the owner calls it before setting the frequency. */
    void setRange (double lo, double hi) { coefficients.setRange (lo, hi); }

    /** The processing rate; the same rate again does nothing. */
    void rateChanged (double processingRate, double hostRate) override;
    void processPairs (PairBuffer& pairs, PairBuffer& state) override;
    void clearStatePairs (PairBuffer& state) override;

    /** Filters frames in place with the current coefficients (read once). */
    void filter (StereoPair* frames, uint32_t numFrames, StereoPair* state) const noexcept
    {
        processBiquad (frames, numFrames, coefficients.getCoefficients(), state);
    }

    double getQ() const { return coefficients.getQ(); }
    static constexpr double maxGainDb = BiquadGainParameter::maxGainDb;
    int getTargetChannel() const noexcept { return targetChannel; }

    /** The coefficient object; its name prefixes the band parameters' names. */
    struct Coefficients : BiquadPeakEQCoeffs
    {
        explicit Coefficients (EQBand& b) : band (b) {}
        void recalculated() override;
        EQBand& band;
    };

    Coefficients coefficients { *this };
    TargetChannelParameter channel;

private:
    void setUp();

    int targetChannel = 0;
};
