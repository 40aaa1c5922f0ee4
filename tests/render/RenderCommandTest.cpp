#include "RenderCommand.h"

#include "RenderReport.h"
#include "support/AudioFiles.h"
#include "support/GainLatencyProcessor.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
struct Outcome
{
    int status;
    std::string out, err;
};

RenderHooks gainHooks()
{
    RenderHooks hooks;
    hooks.createProcessor = [] { return std::make_unique<GainLatencyProcessor> (64); };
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
    const auto status = RenderCommand::run (arguments, folder, gainHooks(), { out, err, false },
                                            [&] { return blocksBeforeCancel >= 0 && ++blocks > blocksBeforeCancel; });
    return { status, out.str(), err.str() };
}

juce::File makeInput (const juce::File& folder, int numFrames = 4800)
{
    const auto file = folder.getChildFile ("in.wav");
    EXPECT_TRUE (AudioFiles::writeWav (file, AudioFiles::noise (2, numFrames), 48000.0));
    return file;
}

juce::File makeExistingOutput (const juce::File& folder)
{
    const auto file = folder.getChildFile ("out.wav");
    file.replaceWithText ("an earlier render");
    return file;
}

int countLines (const std::string& text) { return (int) std::count (text.begin(), text.end(), '\n'); }
} // namespace

TEST (RenderCommand, FailuresGiveOneLineAndAnExitStatus)
{
    const auto folder = TestFolders::makeTemporaryFolder ("command-errors");
    makeInput (folder);
    folder.getChildFile ("text.wav").replaceWithText ("not audio");
    folder.getChildFile ("sub").createDirectory();

    struct Case
    {
        juce::StringArray arguments;
        int status;
        std::string message;
    };

    const auto path = [&] (const char* name) { return folder.getChildFile (name).getFullPathName().toStdString(); };

    const Case cases[] = {
        { { "missing.wav", "out.wav" }, RenderCommand::renderFailed, "input file not found: " + path ("missing.wav") },
        { { "sub" }, RenderCommand::renderFailed, "the input is a folder: " + path ("sub") },
        { { "text.wav" }, RenderCommand::renderFailed, "cannot read audio from " + path ("text.wav") },
        { { "in.wav", "nowhere/out.wav" }, RenderCommand::renderFailed, "the output folder does not exist" },
        { { "in.wav", "out.wav", "--report", "nowhere/r.png" },
          RenderCommand::renderFailed,
          "the report folder does not exist" },
        { { "in.wav", "--set", "volume=3" }, RenderCommand::renderFailed, "unknown parameter \"volume\"" },
        { { "--block", "0" }, RenderCommand::badArguments, "--block needs a whole number" },
        { { "--what" }, RenderCommand::badArguments, "unknown option --what (see --help)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto existing = makeExistingOutput (folder);
        const auto outcome = runCommand (c.arguments, folder);

        EXPECT_EQ (outcome.status, c.status);
        EXPECT_EQ (outcome.out, "");
        EXPECT_EQ (outcome.err.rfind ("torvik-render: ", 0), 0u) << outcome.err;
        EXPECT_NE (outcome.err.find (c.message), std::string::npos) << outcome.err;
        EXPECT_EQ (countLines (outcome.err), 1) << outcome.err;
        EXPECT_EQ (existing.loadFileAsString(), "an earlier render");
    }
}

TEST (RenderCommand, ExistingOutputIsReplacedOnlyByACompleteRender)
{
    const auto folder = TestFolders::makeTemporaryFolder ("command-replace");
    makeInput (folder, 48000);
    const auto output = makeExistingOutput (folder);

    // Cancelled half-way (as Ctrl-C does): the old file stays, no
    // temporary file is left behind.
    const auto cancelled = runCommand ({ "in.wav", "out.wav", "--block", "64" }, folder, 300);
    EXPECT_EQ (cancelled.status, RenderCommand::renderFailed);
    EXPECT_EQ (cancelled.err, "torvik-render: render cancelled\n");
    EXPECT_EQ (output.loadFileAsString(), "an earlier render");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);

    const auto done = runCommand ({ "in.wav", "out.wav", "--set", "gain=-6 dB" }, folder);
    ASSERT_EQ (done.status, RenderCommand::success) << done.err;
    EXPECT_EQ (done.err, ""); // no progress bar when stderr is not a terminal
    EXPECT_NE (done.out.find ("set      gain = -6.0 dB"), std::string::npos) << done.out;
    EXPECT_NE (done.out.find ("latency  64 samples (1.33 ms)"), std::string::npos) << done.out;
    EXPECT_NE (done.out.find ("gain reduction  max 6.0 dB"), std::string::npos) << done.out;
    EXPECT_EQ (AudioFiles::read (output).buffer.getNumSamples(), 48000);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST (RenderCommand, ReportIsAPngPicture)
{
    const auto folder = TestFolders::makeTemporaryFolder ("command-report");
    makeInput (folder);

    const auto outcome = runCommand ({ "in.wav", "--report", "report.png", "--progress" }, folder);
    ASSERT_EQ (outcome.status, RenderCommand::success) << outcome.err;
    EXPECT_NE (outcome.err.find ("100%"), std::string::npos);
    EXPECT_EQ (outcome.err.back(), '\n');

    const auto image = juce::ImageFileFormat::loadFrom (folder.getChildFile ("report.png"));
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), RenderReport::width);
    EXPECT_EQ (image.getHeight(), RenderReport::height);
    EXPECT_TRUE (folder.getChildFile ("in-torvik.wav").existsAsFile());
}

TEST (RenderCommand, HelpPrintsTheUsage)
{
    const auto outcome = runCommand ({ "--help" }, juce::File::getCurrentWorkingDirectory());
    EXPECT_EQ (outcome.status, RenderCommand::success);
    EXPECT_EQ (outcome.out.rfind ("usage: torvik-render", 0), 0u);
    EXPECT_EQ (outcome.err, "");
}
