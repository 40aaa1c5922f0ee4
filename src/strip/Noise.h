#pragma once

#include "chain/MultiFXChainElement.h"
#include "params/DBParameter.h"

/** An effect element that adds uniform noise from the deterministic chaotic
    generator, one generator per channel, at the level of its "gain". The
    channel strip owns one as a member and uses only its generator state. */
class Noise : public MultiFXChainElement
{
public:
    /** A standalone noise element, with the block road of every element. */
    Noise();
    /** One inside another element (see MultiFXChainElement::Member). */
    explicit Noise (Member);
    ~Noise() override;

    static constexpr const char* xmlClassName = "Noise";
    juce::String getXmlClassName() const override { return xmlClassName; }

    /** The element keeps no rate of its own. */
    void rateChanged (double, double) override {}
    /** Seeds both generators. */
    void clearStatePairs (PairBuffer& state) override;
    void processPairs (PairBuffer& pairs, PairBuffer& state) override;

    DBParameter gain { "gain", -240.0, 0.0, -90.0 };
};
