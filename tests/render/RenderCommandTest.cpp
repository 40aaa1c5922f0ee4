/*
 * Tests RenderCommand::run, the command-line entry, end to end on files in temporary folders: its
 * exit statuses, what it writes to stdout and stderr, and when output files are written or kept.
 * runCommand gives it gainHooks, which make a GainLatencyProcessor with 64 samples of latency and
 * read its gain reduction. runCommand collects both streams in string streams and can cancel after
 * a given number of predicate calls. makeInput writes the noise input, and makeExistingOutput
 * writes a text out.wav whose content shows whether an earlier output survived.
 */
#include "RenderCommand.h"

#include "RenderReport.h"
#include "support/AudioFiles.h"
#include "support/GainLatencyProcessor.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
// The exit status and the text written to each stream.
struct Outcome
{
    int status;
    std::string out, err;
};

RenderHooks gainHooks()
{
    RenderHooks hooks;
    // 64 samples of latency. At 48000 Hz this is the "1.33 ms" that the summary prints.
    hooks.createProcessor = [] { return std::make_unique<GainLatencyProcessor> (64); };
    // The summary's gain reduction line and the batch table's max GR column both come from this
    // value.
    hooks.readGainReduction = [] (juce::AudioProcessor& p)
    { return dynamic_cast<GainLatencyProcessor&> (p).gainReductionDb(); };
    return hooks;
}

/** Runs the command in `folder`; cancels after `blocksBeforeCancel` blocks
    when that is not negative. */
Outcome runCommand (const juce::StringArray& arguments, const juce::File& folder, int blocksBeforeCancel = -1)
{
    std::ostringstream out, err;
    int blocks = 0;
    // With -1 the predicate never cancels. With N it turns true from its N+1st call on.
    const auto status = RenderCommand::run (arguments, folder, gainHooks(), { out, err, false },
                                            [&] { return blocksBeforeCancel >= 0 && ++blocks > blocksBeforeCancel; });
    return { status, out.str(), err.str() };
}

// A stereo noise file at 48000 Hz, 4800 frames by default, that is 0.1 s.
juce::File makeInput (const juce::File& folder, int numFrames = 4800)
{
    const auto file = folder.getChildFile ("in.wav");
    EXPECT_TRUE (AudioFiles::writeWav (file, AudioFiles::noise (2, numFrames), 48000.0));
    return file;
}

// Text, not audio, so a test can tell whether anything replaced it.
juce::File makeExistingOutput (const juce::File& folder)
{
    const auto file = folder.getChildFile ("out.wav");
    file.replaceWithText ("an earlier render");
    return file;
}

// Counts newline characters, so a one-line message must end with exactly one newline.
int countLines (const std::string& text) { return (int) std::count (text.begin(), text.end(), '\n'); }
} // namespace

TEST (RenderCommand, FailuresGiveOneLineAndAnExitStatus)
{
    const auto folder = TestFolders::makeTemporaryFolder ("command-errors");
    makeInput (folder);
    // A .wav name with text inside, so the failure is in reading the audio, not in finding the
    // file.
    folder.getChildFile ("text.wav").replaceWithText ("not audio");

    struct Case
    {
        juce::StringArray arguments;
        int status;
        std::string message;
    };

    const auto path = [&] (const char* name) { return folder.getChildFile (name).getFullPathName().toStdString(); };

    // An unknown --set name is a render failure, not a bad argument: names are checked against the
    // processor's parameters. A bad --block value and an unknown option are refused as bad
    // arguments.
    const Case cases[] = {
        { { "missing.wav", "-o", "out.wav" },
          RenderCommand::renderFailed,
          "input file not found: " + path ("missing.wav") },
        { { "text.wav" }, RenderCommand::renderFailed, "cannot read audio from " + path ("text.wav") },
        { { "in.wav", "-o", "nowhere/out.wav" }, RenderCommand::renderFailed, "the output folder does not exist" },
        { { "in.wav", "-o", "out.wav", "--report", "nowhere/r.png" },
          RenderCommand::renderFailed,
          "the report folder does not exist" },
        { { "in.wav", "--set", "volume=3" }, RenderCommand::renderFailed, "unknown parameter \"volume\"" },
        { { "--block", "0" }, RenderCommand::badArguments, "--block needs a whole number" },
        { { "--what" }, RenderCommand::badArguments, "unknown option --what (see --help)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        // Written anew for each case, so each case checks on its own that out.wav survives.
        const auto existing = makeExistingOutput (folder);
        const auto outcome = runCommand (c.arguments, folder);

        EXPECT_EQ (outcome.status, c.status);
        EXPECT_EQ (outcome.out, "");
        // rfind at position 0 tests whether the text starts with the program's prefix.
        EXPECT_EQ (outcome.err.rfind ("torvik-render: ", 0), 0u) << outcome.err;
        EXPECT_NE (outcome.err.find (c.message), std::string::npos) << outcome.err;
        EXPECT_EQ (countLines (outcome.err), 1) << outcome.err;
        // No failure touched out.wav, including cases whose output would have had another name.
        EXPECT_EQ (existing.loadFileAsString(), "an earlier render");
    }
}

TEST (RenderCommand, ExistingOutputIsReplacedOnlyByACompleteRender)
{
    const auto folder = TestFolders::makeTemporaryFolder ("command-replace");
    // 48000 frames at --block 64 is 750 blocks, so cancelling after 300 lands in the middle.
    makeInput (folder, 48000);
    const auto output = makeExistingOutput (folder);

    // Cancelled half-way (as Ctrl-C does): the old file stays, no
    // temporary file is left behind.
    const auto cancelled = runCommand ({ "in.wav", "-o", "out.wav", "--block", "64" }, folder, 300);
    EXPECT_EQ (cancelled.status, RenderCommand::renderFailed);
    EXPECT_EQ (cancelled.err, "torvik-render: render cancelled\n");
    EXPECT_EQ (output.loadFileAsString(), "an earlier render");
    // Only in.wav and out.wav remain.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);

    const auto done = runCommand ({ "in.wav", "-o", "out.wav", "--set", "gain=-6 dB" }, folder);
    ASSERT_EQ (done.status, RenderCommand::success) << done.err;
    EXPECT_EQ (done.err, ""); // no progress bar when stderr is not a terminal
    // Gain -6 dB is shown to one decimal, and the test processor reports the same 6.0 dB as gain
    // reduction.
    EXPECT_NE (done.out.find ("set      gain = -6.0 dB"), std::string::npos) << done.out;
    EXPECT_NE (done.out.find ("latency  64 samples (1.33 ms)"), std::string::npos) << done.out;
    EXPECT_NE (done.out.find ("gain reduction  max 6.0 dB"), std::string::npos) << done.out;
    // Full input length: the 64 samples of latency are taken off, not added.
    EXPECT_EQ (AudioFiles::read (output).buffer.getNumSamples(), 48000);
    // The new out.wav replaced the old one in place, with nothing left beside it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST (RenderCommand, ReportIsAPngPicture)
{
    const auto folder = TestFolders::makeTemporaryFolder ("command-report");
    makeInput (folder);

    // --progress asks for the bar even though stderr here is a string stream.
    const auto outcome = runCommand ({ "in.wav", "--report", "report.png", "--progress" }, folder);
    ASSERT_EQ (outcome.status, RenderCommand::success) << outcome.err;
    EXPECT_NE (outcome.err.find ("100%"), std::string::npos);
    // The bar's last line is ended, so later stderr text starts on a line of its own.
    EXPECT_EQ (outcome.err.back(), '\n');

    const auto image = juce::ImageFileFormat::loadFrom (folder.getChildFile ("report.png"));
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), RenderReport::width);
    EXPECT_EQ (image.getHeight(), RenderReport::height);
    // --report adds the picture; the audio still goes to the default name in-torvik.wav.
    EXPECT_TRUE (folder.getChildFile ("in-torvik.wav").existsAsFile());
}

TEST (RenderCommand, HelpPrintsTheUsage)
{
    // Help needs no files, so any folder will do.
    const auto outcome = runCommand ({ "--help" }, juce::File::getCurrentWorkingDirectory());
    EXPECT_EQ (outcome.status, RenderCommand::success);
    EXPECT_EQ (outcome.out.rfind ("usage: torvik-render", 0), 0u);
    EXPECT_EQ (outcome.err, "");
}

TEST (RenderCommand, BatchShowsEveryFileAndFailsWhenOneFailed)
{
    const auto folder = TestFolders::makeTemporaryFolder ("command-batch");
    ASSERT_TRUE (AudioFiles::writeWav (folder.getChildFile ("a.wav"), AudioFiles::noise (2, 9600), 48000.0));
    ASSERT_TRUE (AudioFiles::writeWav (folder.getChildFile ("b.wav"), AudioFiles::noise (1, 4410), 44100.0));
    folder.getChildFile ("bad.wav").replaceWithText ("not audio");

    // bad.wav sits between two good files and two jobs run, so one failure must not stop the other
    // renders or reorder the table.
    const auto outcome =
        runCommand ({ "a.wav", "bad.wav", "b.wav", "--set", "gain=-6", "--progress", "--jobs", "2" }, folder);

    EXPECT_EQ (outcome.status, RenderCommand::renderFailed);
    EXPECT_TRUE (folder.getChildFile ("a-torvik.wav").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("b-torvik.wav").existsAsFile());
    // The failed render wrote nothing under its output name.
    EXPECT_FALSE (folder.getChildFile ("bad-torvik.wav").exists());

    // The bar counts files; each file's end gets a line of its own above it.
    EXPECT_NE (outcome.err.find ("3/3 files"), std::string::npos) << outcome.err;
    EXPECT_NE (outcome.err.find ("done     a.wav ("), std::string::npos) << outcome.err;
    EXPECT_NE (outcome.err.find ("torvik-render: bad.wav: cannot read audio from " +
                                 folder.getChildFile ("bad.wav").getFullPathName().toStdString()),
               std::string::npos)
        << outcome.err;

    // Header, one row per file in the given order, then the total.
    juce::StringArray lines;
    lines.addLines (outcome.out);
    // Blank lines are dropped, so the count is the header, three rows and the total.
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 5) << outcome.out;
    EXPECT_TRUE (lines[0].startsWith ("file     in peak  in RMS  out peak  out RMS  max GR")) << lines[0];
    EXPECT_TRUE (lines[1].startsWith ("a.wav")) << lines[1];
    EXPECT_TRUE (lines[1].endsWith ("ok")) << lines[1];
    // The -6 dB setting shows up as 6.0 dB of gain reduction in the row.
    EXPECT_TRUE (lines[1].contains ("6.0")) << lines[1]; // the gain reduction
    EXPECT_TRUE (lines[2].startsWith ("bad.wav")) << lines[2];
    EXPECT_TRUE (lines[2].endsWith ("failed")) << lines[2];
    EXPECT_TRUE (lines[3].startsWith ("b.wav")) << lines[3];
    EXPECT_TRUE (lines[4].contains ("2 of 3 files rendered")) << lines[4];
    // The total names the job count and the number of failures, and it counted the rendered files:
    // 2 of 3.
    EXPECT_TRUE (lines[4].contains ("with 2 jobs, 1 failed")) << lines[4];
}

TEST (RenderCommand, JsonOnStandardOutputLeavesItAlone)
{
    const auto folder = TestFolders::makeTemporaryFolder ("command-json");
    ASSERT_TRUE (AudioFiles::writeWav (folder.getChildFile ("a.wav"), AudioFiles::noise (2, 4800), 48000.0));

    // "-" as the --json target sends the JSON to stdout.
    const auto outcome = runCommand ({ "a.wav", "--json", "-", "--set", "gain=-3" }, folder);
    ASSERT_EQ (outcome.status, RenderCommand::success) << outcome.err;

    juce::var json;
    // stdout must parse as JSON alone, so the summary cannot share it.
    ASSERT_TRUE (juce::JSON::parse (outcome.out, json).wasOk()) << outcome.out;
    EXPECT_EQ (json["status"].toString(), "ok");
    ASSERT_EQ (json["files"].size(), 1);
    // The value "-3" without a unit comes back formatted as "-3.0 dB".
    EXPECT_EQ (json["files"][0]["parameters"][0]["value"].toString(), "-3.0 dB");

    // The summary went to stderr instead.
    EXPECT_NE (outcome.err.find ("set      gain = -3.0 dB"), std::string::npos) << outcome.err;
}
