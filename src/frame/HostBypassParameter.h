#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ZELKFrame;

/** The host's own bypass switch (VST3's bypass parameter, LV2's "enabled"
    port), bound to the frame's bypass so that a host-bypassed instance runs
    the latency-compensated bypass instead of passing audio through early.

    It is not one of the published parameters: the wrappers add it beside
    them, as they added their own switch before, so hosts see the same
    parameters as ever.

    Only changes of the host's value act. The LV2 wrapper writes the port's
    value before every block, and the editor's power button switches the
    frame directly; acting on every write would undo the button at the next
    block. Writes arrive on the audio thread: they store flags only (the
    frame's change message is posted later from the message thread). */
class HostBypassParameter : public juce::AudioProcessorParameterWithID
{
public:
    explicit HostBypassParameter (ZELKFrame& frame);

    /** The frame's bypass as 0 or 1, whoever switched it. */
    float getValue() const override;
    /** A host write; any thread, no allocation, no lock. */
    void setValue (float newValue) override;
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    bool isAutomatable() const override { return true; }

private:
    ZELKFrame& frame;
    // Hosts start un-bypassed: a first write of 0 changes nothing, so a host
    // that only ever reports "enabled" leaves a restored bypass alone.
    std::atomic<int> lastHostValue { 0 };

    JUCE_DECLARE_NON_COPYABLE (HostBypassParameter)
};
