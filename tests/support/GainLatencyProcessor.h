#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <limits>
#include <memory>

/** A processor with a known answer, for driving hosts and renderers in
    tests: the output is the input times a gain (parameter "gain", -24 to
    +24 dB, label "dB"), optionally inverted (parameter "polarity", "normal"
    or "inverted"), delayed by a fixed latency that it reports in
    prepareToPlay. Mono or stereo, in equal to out. Gain texts have one
    decimal ("-6.0").

    How it was driven is kept in a Log that outlives the processor, because
    a renderer destroys the processor when it is done. */
class GainLatencyProcessor : public juce::AudioProcessor
{
public:
    struct Log
    {
        bool nonRealtimeWhenPrepared = false;
        double preparedRate = 0.0;
        int preparedBlockSize = 0;
        int preparedChannels = 0;
        int largestBlock = 0;
        juce::int64 framesProcessed = 0;
    };

    GainLatencyProcessor (int latencyToReport, std::shared_ptr<Log> logToKeep = std::make_shared<Log>()) :
        AudioProcessor (BusesProperties()
                            .withInput ("In", juce::AudioChannelSet::stereo(), true)
                            .withOutput ("Out", juce::AudioChannelSet::stereo(), true)),
        latency (latencyToReport),
        log (std::move (logToKeep))
    {
        addParameter (gain = new juce::AudioParameterFloat (
                          juce::ParameterID ("gain", 1), "gain", { -24.0f, 24.0f }, 0.0f,
                          juce::AudioParameterFloatAttributes().withLabel ("dB").withStringFromValueFunction (
                              [] (float value, int) { return juce::String (value, 1); })));
        addParameter (polarity = new juce::AudioParameterChoice (juce::ParameterID ("polarity", 1), "polarity",
                                                                 { "normal", "inverted" }, 0));
    }

    /** The gain the processor applies, computed exactly as processBlock does. */
    float linearGain() const
    {
        return juce::Decibels::decibelsToGain (gain->get()) * (polarity->getIndex() == 1 ? -1.0f : 1.0f);
    }

    /** What a compressor's meter would show for this gain. */
    float gainReductionDb() const { return std::max (0.0f, -gain->get()); }

    /** From this output frame on (counted from the first processed frame)
        every sample is NaN, as a broken processor would produce. */
    juce::int64 nanFromFrame = -1;

    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterChoice* polarity = nullptr;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        const auto in = layouts.getMainInputChannelSet();
        return in == layouts.getMainOutputChannelSet() &&
               (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
    }

    void prepareToPlay (double rate, int maximumBlockSize) override
    {
        log->nonRealtimeWhenPrepared = isNonRealtime();
        log->preparedRate = rate;
        log->preparedBlockSize = maximumBlockSize;
        log->preparedChannels = getTotalNumInputChannels();

        ring.setSize (getTotalNumInputChannels(), std::max (1, latency));
        ring.clear();
        ringPosition = 0;
        setLatencySamples (latency);
    }

    void releaseResources() override {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        log->largestBlock = std::max (log->largestBlock, buffer.getNumSamples());
        const auto g = linearGain();

        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            for (int c = 0; c < ring.getNumChannels(); ++c)
            {
                auto x = buffer.getSample (c, n);

                if (latency > 0)
                    std::swap (x, ring.getWritePointer (c)[ringPosition]);

                const auto broken = nanFromFrame >= 0 && log->framesProcessed >= nanFromFrame;
                buffer.setSample (c, n, broken ? std::numeric_limits<float>::quiet_NaN() : x * g);
            }

            ringPosition = latency > 0 ? (ringPosition + 1) % latency : 0;
            ++log->framesProcessed;
        }
    }

    const juce::String getName() const override { return "gain latency"; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    const int latency;
    std::shared_ptr<Log> log;
    juce::AudioBuffer<float> ring;
    int ringPosition = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainLatencyProcessor)
};
