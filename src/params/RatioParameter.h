#pragma once

#include "params/SimpleParameter.h"

/** A compression ratio r stored as 1 - 1/r in 0..1: 0 is 1:1, 0.5 is 2:1,
    0.75 is 4:1 and 1 an infinite ratio, so the range is linear in the
    amount of gain reduction rather than in r. Text: "4.00:1", "inf:1";
    typed text: "4:1" or "4". */
class RatioParameter : public SimpleParameter
{
public:
    RatioParameter (const juce::String& name, double defaultRatioValue);
    ~RatioParameter() override = default;

    juce::String valueToText (Parameter* parameter) override;
    /** 1 - 1/r for the number before the first ':'. "0" or text without a
        number gives -infinity, which the setter clamps to 1:1. */
    double parseText (Parameter* parameter, const juce::String& text) override;
};
