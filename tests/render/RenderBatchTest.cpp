/*
 * Tests the batch renderer in its two stages: planning, which turns parsed RenderOptions into jobs
 * with an input and output file each, and running, which renders those jobs on worker threads. The
 * plan helper parses arguments relative to a temporary folder and keeps the plan's result, its
 * bad-arguments flag and the jobs. Plan::describe turns the jobs into text lines, so a whole plan
 * is compared as one string. ThreadLog with ThreadCheckedProcessor records which threads create,
 * prepare and destroy processors, and CountingObserver records the progress and finished
 * callbacks; both are checked after RenderBatch::run returns. Cancellation is driven by the
 * predicate given to run.
 */
#include "RenderBatch.h"

#include "support/AudioFiles.h"
#include "support/GainLatencyProcessor.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

namespace
{
/** Plans the command line's inputs in `folder`; the outcome's message and
    kind are checked by the caller. */
struct Plan
{
    // The result of RenderBatch::plan. It stays ok when only single jobs carry errors and fails
    // only when the whole batch is refused.
    juce::Result result = juce::Result::ok();
    // Set by RenderBatch::plan. The conflicts test expects it to be true for every refused batch.
    bool badArguments = false;
    std::vector<RenderBatch::Job> jobs;

    // One line per job, as "input -> output". A default File input prints as "demo", paths are
    // relative to `folder`, and a job whose planned result failed gets " ! " and the message. For
    // example: "empty -> empty-torvik ! no audio files …".
    juce::StringArray describe (const juce::File& folder) const
    {
        juce::StringArray lines;
        for (const auto& job : jobs)
            lines.add ((job.options.input == juce::File() ? juce::String ("demo")
                                                          : job.options.input.getRelativePathFrom (folder)) +
                       " -> " + job.options.output.getRelativePathFrom (folder) +
                       (job.planned.failed() ? " ! " + job.planned.getErrorMessage() : juce::String()));
        return lines;
    }
};

// The parse is checked with EXPECT, not ASSERT, so a failed parse still plans with whatever the
// options hold. The plan's own result is left to the caller.
Plan plan (const juce::StringArray& arguments, const juce::File& folder)
{
    RenderOptions options;
    EXPECT_TRUE (RenderOptions::parse (arguments, folder, options).wasOk());
    Plan p;
    p.result = RenderBatch::plan (options, folder, p.jobs, p.badArguments);
    return p;
}

// Creates the parent folder first, so nested names such as stems/deeper/x.wav can be made. The
// content is not audio, and only the names matter to planning.
void touch (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("x");
}

/** Records on which threads processors are made, prepared and destroyed. */
struct ThreadLog
{
    // Locks the three sets, because the calling thread and the workers add to them concurrently.
    std::mutex mutex;
    std::set<std::thread::id> created, prepared, destroyed;

    // Inserts the current thread's id. Because a set keeps each id once, the sizes count distinct
    // threads.
    void add (std::set<std::thread::id>& set)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        set.insert (std::this_thread::get_id());
    }
};

class ThreadCheckedProcessor : public GainLatencyProcessor
{
public:
    // Latency 16 is passed on to GainLatencyProcessor. The creating thread is logged as soon as
    // the processor is made.
    explicit ThreadCheckedProcessor (ThreadLog& l) : GainLatencyProcessor (16), threads (l)
    {
        threads.add (threads.created);
    }
    ~ThreadCheckedProcessor() override { threads.add (threads.destroyed); }

    // The thread is logged before delegating, so every prepare call is recorded whatever the base
    // class then does.
    void prepareToPlay (double rate, int block) override
    {
        threads.add (threads.prepared);
        GainLatencyProcessor::prepareToPlay (rate, block);
    }

private:
    // A reference: the ThreadLog must outlive every processor. In the test it is declared before
    // run and checked after it.
    ThreadLog& threads;
};

// Keeps only the last progress values, plus the input names in the order their renders finished.
struct CountingObserver : RenderBatch::Observer
{
    void progress (double fraction, int done, int total) override
    {
        lastFraction = fraction;
        lastDone = done;
        lastTotal = total;
    }

    // `done` must equal the number of files finished so far, failed ones included, so it counts up
    // by exactly one per call.
    void finished (const RenderBatch::Outcome& outcome, int done, int) override
    {
        finishedFiles.add (outcome.input.getFileName());
        EXPECT_EQ (done, finishedFiles.size());
    }

    double lastFraction = 0.0;
    int lastDone = 0, lastTotal = 0;
    juce::StringArray finishedFiles;
};
} // namespace

TEST (RenderBatch, PlanExpandsFoldersAndNamesOutputs)
{
    const auto folder = TestFolders::makeTemporaryFolder ("batch-plan");
    // The cases need: 9 against 10 for natural order, a hidden file, a non-audio file, a nested
    // file, b-torvik.wav as an earlier render of b.wav, and song.wav in two folders.
    for (auto* name : { "stems/b.wav", "stems/10.wav", "stems/9.aif", "stems/.hidden.wav", "stems/notes.txt",
                        "stems/b-torvik.wav", "stems/deeper/x.wav", "song.wav", "other/song.wav" })
        touch (folder.getChildFile (name));
    folder.getChildFile ("empty").createDirectory();

    struct Case
    {
        juce::StringArray arguments;
        juce::StringArray jobs;
    };

    // Each case pairs the arguments with the expected describe lines. With no input, the demo
    // signal is planned.
    const Case cases[] = {
        { {}, { "demo -> torvik-demo.wav" } },
        { { "--out-dir", "out" }, { "demo -> out/torvik-demo.wav" } },
        { { "song.wav" }, { "song.wav -> song-torvik.wav" } },
        { { "song.wav", "-o", "mixed.aiff" }, { "song.wav -> mixed.aiff" } },
        // By natural name order; hidden files, other files, sub-folders and
        // the earlier render of b.wav left out.
        { { "stems" },
          { "stems/9.aif -> stems/9-torvik.aif", "stems/10.wav -> stems/10-torvik.wav",
            "stems/b.wav -> stems/b-torvik.wav" } },
        // Into another folder the earlier render is just another file.
        { { "--out-dir", "out", "stems", "stems/b.wav", "song.wav" },
          { "stems/9.aif -> out/9.aif", "stems/10.wav -> out/10.wav", "stems/b.wav -> out/b.wav",
            "stems/b-torvik.wav -> out/b-torvik.wav", "song.wav -> out/song.wav" } },
        // The former "input output" form is told how to name the output.
        { { "song.wav", "new.wav" },
          { "song.wav -> song-torvik.wav",
            "new.wav -> new-torvik.wav ! input file not found: " + folder.getChildFile ("new.wav").getFullPathName() +
                " (to name the output, use -o)" } },
        // A missing file is planned (and fails when rendered), an empty
        // folder fails at once.
        { { "gone.wav", "empty" },
          { "gone.wav -> gone-torvik.wav", "empty -> empty-torvik ! no audio files (.wav, .bwf, .aiff, .aif) in the "
                                           "folder " +
                                               folder.getChildFile ("empty").getFullPathName() } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto p = plan (c.arguments, folder);
        // Planning succeeds even when jobs carry their own errors, as in the last two cases.
        ASSERT_TRUE (p.result.wasOk()) << p.result.getErrorMessage();
        EXPECT_EQ (p.describe (folder).joinIntoString ("\n"), c.jobs.joinIntoString ("\n"));
    }

    // Planning creates the --out-dir folder. A refused batch does not create it, which the next
    // test checks.
    EXPECT_TRUE (folder.getChildFile ("out").isDirectory());
}

TEST (RenderBatch, PlanRefusesBatchesThatOverwriteTheirOwnFiles)
{
    const auto folder = TestFolders::makeTemporaryFolder ("batch-conflicts");
    for (auto* name : { "a/song.wav", "b/song.wav", "a/take.wav", "a/take-torvik.wav" })
        touch (folder.getChildFile (name));

    // Paths appear in the messages as full paths in double quotes.
    const auto path = [&] (const char* name) { return "\"" + folder.getChildFile (name).getFullPathName() + "\""; };

    struct Case
    {
        juce::StringArray arguments;
        juce::String message;
    };

    // One case per kind of refusal. In the last case, folder "a" gives 2 files, song.wav and
    // take.wav, because take-torvik.wav is left out as the earlier render of take.wav.
    const Case cases[] = {
        { { "--out-dir", "out", "a/song.wav", "b/song.wav" },
          path ("a/song.wav") + " and " + path ("b/song.wav") + " would both be written to " + path ("out/song.wav") },
        { { "a/take.wav", "a/take-torvik.wav" },
          "the render of " + path ("a/take.wav") + " would replace " + path ("a/take-torvik.wav") + ", another input" },
        { { "--out-dir", "a", "a" },
          "the output folder holds the input " + path ("a/song.wav") + ", which its render would replace" },
        { { "-o", "x.wav", "a" }, "-o names one output file, but " + path ("a") + " is a folder (use --out-dir)" },
        { { "--report", "r.png", "a" }, "--report draws one render, but there are 2 files" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto p = plan (c.arguments, folder);
        EXPECT_EQ (p.result.getErrorMessage(), c.message);
        EXPECT_TRUE (p.badArguments);
    }

    // The first case's --out-dir was never created, because its plan was refused.
    EXPECT_FALSE (folder.getChildFile ("out").exists());
}

TEST (RenderBatch, WorkersRenderWhileTheCallingThreadMakesTheProcessors)
{
    const auto folder = TestFolders::makeTemporaryFolder ("batch-run");
    juce::Array<juce::File> inputs;

    // Six inputs that alternate between 1 and 2 channels and between 44100 and 96000 Hz. Their
    // lengths run from 20000 to 20500 frames, and each has its own noise seed.
    for (int i = 0; i < 6; ++i)
    {
        inputs.add (folder.getChildFile ("in" + juce::String (i) + ".wav"));
        ASSERT_TRUE (AudioFiles::writeWav (inputs.getLast(), AudioFiles::noise (1 + i % 2, 20000 + 100 * i, i),
                                           i % 2 == 0 ? 44100.0 : 96000.0));
    }
    // The list becomes in0, in1, in2, missing, in3, in4, in5: 7 jobs, with the failure in the
    // middle of the order.
    inputs.insert (3, folder.getChildFile ("missing.wav"));

    RenderOptions options;
    options.inputs = inputs;
    options.settings = { { "gain", "-6 dB" } };
    options.blockSize = 256;
    std::vector<RenderBatch::Job> jobs;
    bool bad = false;
    ASSERT_TRUE (RenderBatch::plan (options, folder, jobs, bad).wasOk());

    ThreadLog threads;
    RenderHooks hooks;
    // Called on whichever thread creates processors. The checks below require that to be the
    // calling thread only.
    hooks.createProcessor = [&] { return std::make_unique<ThreadCheckedProcessor> (threads); };
    CountingObserver observer;

    // Three workers, an empty cancel function and the counting observer.
    const auto outcomes = RenderBatch::run (jobs, hooks, 3, {}, &observer);

    ASSERT_EQ (outcomes.size(), 7u);
    // About 0.501.
    const auto gain = juce::Decibels::decibelsToGain (-6.0f);

    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE (i);
        const auto& outcome = outcomes[(size_t) i];
        EXPECT_EQ (outcome.input, inputs[i]); // in the given order, whenever they finished

        // Index 3 is missing.wav. It is planned like the others and fails only when rendered.
        if (i == 3)
        {
            EXPECT_EQ (outcome.result.getErrorMessage(), "input file not found: " + inputs[i].getFullPathName());
            continue;
        }

        ASSERT_TRUE (outcome.result.wasOk()) << outcome.result.getErrorMessage();
        const auto in = AudioFiles::read (inputs[i]), out = AudioFiles::read (outcome.output);
        EXPECT_EQ (out.sampleRate, in.sampleRate);
        ASSERT_EQ (out.buffer.getNumChannels(), in.buffer.getNumChannels());
        ASSERT_EQ (out.buffer.getNumSamples(), in.buffer.getNumSamples());

        int mismatches = 0;
        for (int c = 0; c < in.buffer.getNumChannels(); ++c)
            for (int n = 0; n < in.buffer.getNumSamples(); ++n)
                mismatches += out.buffer.getSample (c, n) != in.buffer.getSample (c, n) * gain;
        EXPECT_EQ (mismatches, 0);
        EXPECT_EQ (outcome.summary.sampleRate, in.sampleRate);
    }

    // Made, set up and destroyed here; prepared (and so processed) only on
    // the workers, at most three of them.
    const auto here = std::set<std::thread::id> { std::this_thread::get_id() };
    EXPECT_EQ (threads.created, here);
    EXPECT_EQ (threads.destroyed, here);
    EXPECT_EQ (threads.prepared.count (std::this_thread::get_id()), 0u);
    // At least one worker prepared a processor, and no more than the three workers allowed.
    EXPECT_GE (threads.prepared.size(), 1u);
    EXPECT_LE (threads.prepared.size(), 3u);

    // Every job, the missing one too, reaches finished(), and the last progress report is
    // complete: 7 of 7 and a fraction of 1.0.
    EXPECT_EQ (observer.finishedFiles.size(), 7);
    EXPECT_EQ (observer.lastDone, 7);
    EXPECT_EQ (observer.lastTotal, 7);
    EXPECT_EQ (observer.lastFraction, 1.0);
}

TEST (RenderBatch, CancellingStopsRunningRendersAndStartsNoMore)
{
    const auto folder = TestFolders::makeTemporaryFolder ("batch-cancel");
    RenderOptions options;

    // Four stereo files, one second each at 48000 Hz.
    for (int i = 0; i < 4; ++i)
    {
        options.inputs.add (folder.getChildFile ("in" + juce::String (i) + ".wav"));
        ASSERT_TRUE (AudioFiles::writeWav (options.inputs.getLast(), AudioFiles::noise (2, 48000), 48000.0));
    }

    // At 64 frames per block each file is 750 blocks, long enough to still be running when the
    // predicate turns true.
    options.blockSize = 64;
    std::vector<RenderBatch::Job> jobs;
    bool bad = false;
    ASSERT_TRUE (RenderBatch::plan (options, folder, jobs, bad).wasOk());

    RenderHooks hooks;
    hooks.createProcessor = [] { return std::make_unique<GainLatencyProcessor> (0); };
    // Atomic, because both workers call the predicate. From the 101st call on, it returns true for
    // good.
    std::atomic<int> calls { 0 };

    const auto outcomes = RenderBatch::run (
        jobs, hooks, 2, [&] { return ++calls > 100; }, nullptr);

    for (const auto& outcome : outcomes)
    {
        // Every outcome, the renders cut short and those never started alike, reports cancellation
        // and leaves no output file.
        EXPECT_EQ (outcome.result.getErrorMessage(), "render cancelled");
        EXPECT_FALSE (outcome.output.exists());
    }

    // Only the four inputs remain: no outputs and no temporary files.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 4);
}
