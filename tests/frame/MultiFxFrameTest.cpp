/*
 * Tests the multi-effect frame as a host sees it: its fixed answers, bypass with and without
 * latency compensation, latency reports, blocks that allocate nothing, the denormal setting and
 * reset and menus. The helpers build a seeded random signal, feed it through the processor in
 * blocks of cycling sizes and append each block's output, so any split of the stream can be
 * checked sample by sample. expectDelayed then compares that output with the input shifted by a
 * latency, expecting exact float equality. LatentInstance gives the tests a frame with nonzero
 * latency to compensate.
 */
#include "frame/MultiFxFrame.h"
#include "support/AllocationCounter.h"
#include "support/ChangeCounter.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

#include <future>

namespace
{
using Channels = std::vector<std::vector<float>>;

// Seeded, so the same seed gives the same signal in every run; samples lie in [-1, 1).
Channels randomSignal (int numChannels, int numSamples, int seed)
{
    juce::Random random (seed);
    Channels signal ((size_t) numChannels, std::vector<float> ((size_t) numSamples));

    for (auto& channel : signal)
        for (auto& x : channel)
            x = random.nextFloat() * 2.0f - 1.0f;

    return signal;
}

/** Runs input[start, start + count) through the processor as one block and
    appends the result to output. */
void runBlock (juce::AudioProcessor& processor, const Channels& input, int start, int count, Channels& output)
{
    const auto numChannels = (int) input.size();
    juce::AudioBuffer<float> buffer (numChannels, count);
    juce::MidiBuffer midi;

    // Only the slice [start, start + count) of each channel goes into the block.
    for (int c = 0; c < numChannels; ++c)
        buffer.copyFrom (c, 0, input[(size_t) c].data() + start, count);

    processor.processBlock (buffer, midi);
    // The first call creates the channel vectors; later calls keep them and append, so the output
    // grows block by block.
    output.resize ((size_t) numChannels);

    for (int c = 0; c < numChannels; ++c)
        output[(size_t) c].insert (output[(size_t) c].end(), buffer.getReadPointer (c),
                                   buffer.getReadPointer (c) + count);
}

/** Runs input[start, end) in blocks of the given sizes (repeated). */
Channels run (juce::AudioProcessor& processor, const Channels& input, int start, int end,
              std::initializer_list<int> blockSizes = { 64 })
{
    Channels output;
    auto size = blockSizes.begin();

    for (int n = start; n < end;)
    {
        // Sizes cycle, and the last block is cut short: { 100, 37 } over 300 samples gives 100,
        // 37, 100, 37 and then 26.
        const auto count = juce::jmin (*size, end - n);
        runBlock (processor, input, n, count, output);
        n += count;

        if (++size == blockSizes.end())
            size = blockSizes.begin();
    }

    return output;
}

/** output[i] (for input samples start + i) equals input[start + i - delay],
    silence before the signal's start. */
void expectDelayed (const Channels& output, const Channels& input, int start, int delay)
{
    for (size_t c = 0; c < output.size(); ++c)
        for (size_t i = 0; i < output[c].size(); ++i)
        {
            // With start 300 and delay 48, output sample 0 must be input 252, from before the
            // range that was run, so it must still be held from earlier blocks.
            const auto source = start + (int) i - delay;
            const auto expected = source >= 0 ? input[c][(size_t) source] : 0.0f;
            // Exact equality, not a tolerance: a bypassed block must copy the samples unchanged.
            ASSERT_EQ (output[c][i], expected) << "channel " << c << ", sample " << start + (int) i;
        }
}

struct LatencyReports : juce::AudioProcessorListener
{
    explicit LatencyReports (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~LatencyReports() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Only notifications that flag a latency change are counted.
        count += details.latencyChanged ? 1 : 0;
    }

    juce::AudioProcessor& processor;
    int count = 0;
};

/** A prepared instance whose real-time oversampler runs x2 linear phase,
    so the element (and the host) have 48 samples of latency. */
struct LatentInstance : TestInstance
{
    LatentInstance()
    {
        frame->prepareToPlay (44100.0, 256);
        product->element->getRealtimeSampler().getRatioParameter().setValue (1.0);
        product->find ("gain")->setValue (0.25); // processing halves the signal
    }

    // The latency the tests expect once the constructor's settings are in place.
    static constexpr int latency = 48;
};
} // namespace

TEST (MultiFxFrame, FrameworkAnswers)
{
    TestInstance instance;
    auto& frame = *instance.frame;

    EXPECT_EQ (frame.getName(), "TORVIK");
    EXPECT_EQ (frame.getInputChannelName (0), "In 1 L");
    EXPECT_EQ (frame.getInputChannelName (1), "In 1 R");
    EXPECT_EQ (frame.getInputChannelName (3), "In 2 R");
    EXPECT_EQ (frame.getOutputChannelName (2), "Out 2 L");
    EXPECT_TRUE (frame.isInputChannelStereoPair (5));
    EXPECT_TRUE (frame.isOutputChannelStereoPair (0));
    EXPECT_FALSE (frame.silenceInProducesSilenceOut());
    EXPECT_EQ (frame.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (frame.acceptsMidi());
    EXPECT_FALSE (frame.producesMidi());
    EXPECT_EQ (frame.getNumPrograms(), 1);
    EXPECT_EQ (frame.getCurrentProgram(), 0);
    // There is one program, so selecting program 3 or renaming leaves the current program at 0.
    frame.setCurrentProgram (3);
    frame.changeProgramName (0, "x");
    EXPECT_EQ (frame.getCurrentProgram(), 0);
    EXPECT_EQ (frame.getProgramName (5), "TORVIK");
    EXPECT_TRUE (frame.hasEditor());

    const auto stereo = juce::AudioChannelSet::stereo(), mono = juce::AudioChannelSet::mono();
    EXPECT_EQ (frame.getTotalNumInputChannels(), 2);
    // Input and output must match and be mono or stereo; a mono-to-stereo layout and 5.1 are both
    // rejected.
    EXPECT_TRUE (frame.checkBusesLayoutSupported ({ { stereo }, { stereo } }));
    EXPECT_TRUE (frame.checkBusesLayoutSupported ({ { mono }, { mono } }));
    EXPECT_FALSE (frame.checkBusesLayoutSupported ({ { mono }, { stereo } }));
    EXPECT_FALSE (frame.checkBusesLayoutSupported (
        { { juce::AudioChannelSet::create5point1() }, { juce::AudioChannelSet::create5point1() } }));

    std::unique_ptr<juce::AudioProcessorEditor> editor (frame.createEditor());
    EXPECT_NE (editor, nullptr);
}

TEST (MultiFxFrame, AnswersOfAFrameWithoutProduct)
{
    MultiFxFrame frame;
    EXPECT_EQ (frame.getName(), "unnamed");
    EXPECT_EQ (frame.getProgramName (3), "getProgramName(3)");
    EXPECT_EQ (frame.getParameters().size(), 0);
    EXPECT_EQ (frame.getEditorWidth(), 900);
    EXPECT_EQ (frame.getEditorHeight(), 500);
    EXPECT_FALSE (frame.isBypassed());
    EXPECT_TRUE (frame.getCompensate().isOn());

    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    juce::MidiBuffer midi;
    // With no product there is nothing to process; the test passes if the block simply returns.
    frame.processBlock (buffer, midi);
}

TEST (MultiFxFrame, ProductLabelsCompensate)
{
    TestInstance instance;
    EXPECT_EQ (instance.frame->getCompensate().getDisplayName(), "compensate latency on bypass");
    EXPECT_EQ (instance.frame->getCompensate().getName(), "compensate");
}

TEST (MultiFxFrame, BypassWithoutCompensationLeavesTheBlockAloneWithoutLocking)
{
    LatentInstance instance;
    auto& frame = *instance.frame;
    ASSERT_EQ (frame.getLatencySamples(), LatentInstance::latency);
    // Compensation is off, so the bypassed output is expected with no delay at all, even though
    // the latency is 48.
    frame.getCompensate().setValue (0.0);
    frame.setBypassed (true);
    const auto input = randomSignal (2, 300, 1);

    // Another thread holds the process lock meanwhile: a block that waited
    // for it would never finish.
    std::promise<void> locked, done;
    // Holds the lock until done is set, or for 5 seconds at most.
    std::thread holder (
        [&]
        {
            const juce::ScopedLock sl (frame.getProcessLock());
            locked.set_value();
            done.get_future().wait_for (std::chrono::seconds (5));
        });
    // Waits until the lock is really held, so the blocks below start while it is taken.
    locked.get_future().wait();

    auto bypassed = std::async (std::launch::async, [&] { return run (frame, input, 0, 300, { 100, 37 }); });
    const auto finished = bypassed.wait_for (std::chrono::seconds (2)) == std::future_status::ready;
    // Releases the holder before asserting: if the run was blocked, it can then finish, and the
    // async future's destructor, which waits for it, does not hang.
    done.set_value();
    holder.join();

    ASSERT_TRUE (finished);
    expectDelayed (bypassed.get(), input, 0, 0);
}

TEST (MultiFxFrame, CompensatedBypassWithoutLatencyIsExact)
{
    TestInstance instance;
    instance.frame->prepareToPlay (44100.0, 256);
    ASSERT_EQ (instance.frame->getLatencySamples(), 0);
    instance.frame->setBypassed (true);
    const auto input = randomSignal (2, 200, 2);

    // Compensation is on by default, but with 0 latency the delay is empty and output equals
    // input.
    expectDelayed (run (*instance.frame, input, 0, 200), input, 0, 0);
}

TEST (MultiFxFrame, CompensatedBypassContinuesTheProcessedInputDelayedByTheLatency)
{
    LatentInstance instance;
    auto& frame = *instance.frame;
    EXPECT_EQ (frame.getBypassDelay().getLength(), LatentInstance::latency);
    const auto input = randomSignal (2, 1000, 3);

    const auto processed = run (frame, input, 0, 300, { 100 });
    // Makes sure processing changes the signal, so the bypass check below could not pass by plain
    // processing.
    ASSERT_NE (processed[0][299], input[0][299 - LatentInstance::latency]); // the effect is audible

    // Bypassed, the first outputs are the input of 48 samples earlier, from
    // before the switch; blocks of any size continue the stream.
    frame.setBypassed (true);
    // 200 samples split as 5, 64, 17, 5, 64, 17, 5, 23, so the delay has to carry its position
    // across odd block edges.
    expectDelayed (run (frame, input, 300, 500, { 5, 64, 17 }), input, 300, LatentInstance::latency);

    // And again after processing some more.
    frame.setBypassed (false);
    // This output is discarded; processing these 200 samples still has to keep the bypass delay
    // filled.
    run (frame, input, 500, 700, { 256 });
    frame.setBypassed (true);
    // A 1-sample block followed by one of 299.
    expectDelayed (run (frame, input, 700, 1000, { 1, 300 }), input, 700, LatentInstance::latency);
}

TEST (MultiFxFrame, MonoBlocksAreDelayedByExactlyTheLatency)
{
    LatentInstance instance;
    auto& frame = *instance.frame;
    const auto input = randomSignal (1, 600, 4);

    // The same check with one channel, so bypass must not depend on there being two.
    run (frame, input, 0, 200, { 100 });
    frame.setBypassed (true);
    expectDelayed (run (frame, input, 200, 600, { 30 }), input, 200, LatentInstance::latency);
}

TEST (MultiFxFrame, LatencyChangeWhileBypassedStartsFromSilence)
{
    LatentInstance instance;
    auto& frame = *instance.frame;
    frame.setBypassed (true);
    const auto input = randomSignal (2, 800, 5);
    run (frame, input, 0, 300);

    LatencyReports reports (frame);
    // The report must come synchronously, during this call.
    frame.setLatency (100);
    EXPECT_EQ (frame.getLatencySamples(), 100);
    EXPECT_EQ (reports.count, 1);

    // 100 samples of silence, then the input from the change on, 100 late.
    const auto output = run (frame, input, 300, 800, { 64 });

    // For example, i = 100 expects input[300], the first sample after the change, and i = 99
    // expects silence.
    for (size_t c = 0; c < 2; ++c)
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ (output[c][(size_t) i], i < 100 ? 0.0f : input[c][(size_t) (300 + i - 100)]) << i;
}

TEST (MultiFxFrame, RepeatedPrepareLeavesLatencyAndRingsAlone)
{
    LatentInstance instance;
    auto& frame = *instance.frame;
    const auto input = randomSignal (2, 600, 6);
    run (frame, input, 0, 250, { 100 });
    // The bypass delay's position is recorded, to show that the prepare below does not reset it.
    const auto position = frame.getBypassDelay().getPosition();

    LatencyReports reports (frame);
    frame.prepareToPlay (44100.0, 256);
    EXPECT_EQ (reports.count, 0);
    EXPECT_EQ (frame.getLatencySamples(), LatentInstance::latency);
    EXPECT_EQ (frame.getBypassDelay().getPosition(), position);

    // The rings still hold the input from before the prepare.
    frame.setBypassed (true);
    expectDelayed (run (frame, input, 250, 600), input, 250, LatentInstance::latency);
}

TEST (MultiFxFrame, OversamplingAndOfflineRenderingSetTheReportedLatency)
{
    TestInstance instance;
    auto& frame = *instance.frame;
    auto& element = *instance.product->element;
    frame.prepareToPlay (48000.0, 128);
    // Sets the offline ratio now, so the later offline steps show its latency.
    element.getOfflineSampler().getRatioParameter().setValue (2.0);
    LatencyReports reports (frame);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        int latency;
    };

    const Step steps[] = {
        { "x2 linear phase", [&] { element.getRealtimeSampler().getRatioParameter().setValue (1.0); }, 48 },
        { "polyphase", [&] { element.getRealtimeSampler().getTypeParameter().setValue (0.0); }, 0 },
        { "offline rendering at x4 linear phase", [&] { frame.setNonRealtime (true); }, 48 },
        { "offline x1", [&] { element.getOfflineSampler().getRatioParameter().setValue (0.0); }, 0 },
        { "real time again", [&] { frame.setNonRealtime (false); }, 0 },
        { "linear phase again", [&] { element.getRealtimeSampler().getTypeParameter().setValue (1.0); }, 48 },
    };

    for (auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.change();
        // Latency and bypass delay length must move together at each step.
        EXPECT_EQ (frame.getLatencySamples(), step.latency);
        EXPECT_EQ (frame.getBypassDelay().getLength(), step.latency);
    }

    // Reported latencies go 48, 0, 48, 0, 0, 48; the unchanged 0 before "linear phase again" sends
    // no report, which leaves 5.
    EXPECT_EQ (reports.count, 5);
    EXPECT_FALSE (frame.isNonRealtime()); // the framework's own flag is left alone
}

TEST (MultiFxFrame, BlocksDoNotAllocate)
{
    LatentInstance instance;
    auto& frame = *instance.frame;
    juce::AudioBuffer<float> stereo (2, 256), mono (1, 256);
    juce::MidiBuffer midi;
    stereo.clear();
    mono.clear();
    frame.processBlock (stereo, midi); // a first block may size the element's buffers
    // Mono blocks are warmed up too, since the loop below alternates stereo and mono.
    frame.processBlock (mono, midi);

    // Counts allocations made on this thread from here on.
    const AllocationCounter counter;

    // Covers processing, bypass and the switch back, each with both channel counts.
    for (auto bypassed : { false, true, false })
    {
        frame.setBypassed (bypassed);

        for (int i = 0; i < 10; ++i)
        {
            frame.processBlock (stereo, midi);
            frame.processBlock (mono, midi);
        }
    }

    EXPECT_EQ (counter.getCount(), 0);
}

#if JUCE_INTEL
TEST (MultiFxFrame, DenormalsAreFlushedInsideTheElementOnly)
{
    LatentInstance instance;
    const auto before = _mm_getcsr();
    // Clears the 0x8040 bits in the caller's control word, so the test can see whether the element
    // sets them and whether they stay set afterwards.
    _mm_setcsr (before & ~0x8040u);
    const auto callers = _mm_getcsr();

    run (*instance.frame, randomSignal (2, 64, 7), 0, 64);
    const auto after = _mm_getcsr();
    // Restores the thread's control word before any assertion can stop the test.
    _mm_setcsr (before);

    // The element records its control word during processing; the bits must be set in there.
    EXPECT_EQ (instance.product->element->controlWordInside & 0x8040u, 0x8040u);
    // After the block, the caller's control word must be back exactly as it was, with the bits
    // still clear.
    EXPECT_EQ (after, callers);
}
#endif

TEST (MultiFxFrame, BypassResetAndMenus)
{
    TestInstance instance;
    auto& frame = *instance.frame;
    ChangeCounter changes (frame);

    frame.setBypassed (true);
    // Switching bypass produces one change notification.
    EXPECT_EQ (changes.flush(), 1);

    auto& history = frame.getHistory();
    // A transaction in the history, so there is something for the reset to clear.
    history.beginNewTransaction ("change gain");
    instance.product->find ("gain")->setValue (0.1, &history, "change gain");
    changes.count = 0;
    EXPECT_TRUE (frame.resetToInitialState());
    // Both notifications arrive during the reset call, with no message loop running.
    EXPECT_EQ (changes.count, 2); // both synchronous
    EXPECT_EQ (instance.product->resetCount, 1);
    EXPECT_FALSE (history.canUndo());

    struct Commands : juce::ApplicationCommandTarget
    {
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& c) override { c.addArray ({ 1, 2, 3 }); }
        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
        {
            // Command 2 is in "edit"; commands 1 and 3 are in "file".
            info.setInfo ("command " + juce::String (id), {}, id == 2 ? "edit" : "file", 0);
        }
        bool perform (const InvocationInfo&) override { return true; }
    } commands;

    frame.registerAllCommandsForTarget (&commands);
    // The expected order follows the command IDs: command 1 brings "file" and command 2 brings
    // "edit".
    EXPECT_EQ (frame.getMenuBarNames(), juce::StringArray ({ "file", "edit" }));

    auto countItems = [] (const juce::PopupMenu& menu)
    {
        int n = 0;

        // Only items tied to a command manager are counted, so separators and headers do not
        // count.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            n += it.getItem().commandManager != nullptr ? 1 : 0;

        return n;
    };

    // "file" holds commands 1 and 3, and "edit" holds command 2.
    EXPECT_EQ (countItems (frame.getMenuForIndex (0, "file")), 2);
    EXPECT_EQ (countItems (frame.getMenuForIndex (1, "edit")), 1);
}
