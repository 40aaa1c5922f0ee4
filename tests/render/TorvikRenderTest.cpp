/*
 * Checks the built renderer executable, run as a child process, against the processor run in this
 * process. It also covers the renderer's error handling, batch mode with its JSON summary, and its
 * listing actions. One test drives RenderJob directly with the product hooks to check which words
 * switch parameters accept. The data and user folders reach each child through environment
 * variables set around that run only. Where the same processing is expected, output is compared
 * sample for sample, not within a tolerance.
 */
#include "RenderJob.h"
#include "TorvikProcessor.h"
#include "model/ProductFolders.h"
#include "support/AudioFiles.h"
#include "support/ScopedGlobals.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h> // declares createPluginFilter

#include <cstdlib>
#include <map>

namespace
{
/** Runs the installed-to-be renderer with the test run's user folder and
    the given data folder (by default the repository's); answers its exit
    code and fills `output` with what it printed. The data folder must hold
    the data: the renderer would otherwise go on searching, into the
    machine's own installed data. */
int runRenderer (const juce::StringArray& arguments, juce::String& output, juce::File dataFolder = {})
{
    // An empty file means no folder was given, and the repository's data folder is used.
    if (dataFolder == juce::File())
        dataFolder = TestFolders::sourceDataFolder();

    // The child finds the product's folders through the environment, set
    // for this call only: this process's own folders fall back to it.
    const ScopedEnvironmentVariable data ("TORVIK_DATA_DIR", dataFolder.getFullPathName());
    const ScopedEnvironmentVariable user ("TORVIK_USER_DIR", ProductFolders::getUserSettingsFolder().getFullPathName());

    // The program comes first and each argument follows as its own entry, so names with spaces
    // such as "bus glue" need no quoting.
    juce::StringArray command { TORVIK_RENDER_EXECUTABLE };
    command.addArray (arguments);

    juce::ChildProcess child;
    // On a failed start it answers -1 and leaves output as it was.
    if (! child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return -1;

    // Standard output and error arrive together in one string because both were requested. The
    // wait afterwards allows the process up to 60 seconds to exit before its code is read.
    output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    return (int) child.getExitCode();
}

/** What the processor makes of the input in process, offline, with the
    latency removed: the reference the renderer must match. */
juce::AudioBuffer<float> renderInProcess (const juce::AudioBuffer<float>& input, double rate)
{
    // The setup mirrors the renderer command in MatchesTheProcessorInProcess: offline mode, the
    // same three parameters set through their text, oversampling x2 through the product hooks,
    // stereo and 256-sample blocks.
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    p->setNonRealtime (true);
    for (auto* parameter : p->getParameters())
    {
        const auto name = parameter->getName (100);
        if (name == "compressor-state")
            parameter->setValue (parameter->getValueForText ("enabled"));
        else if (name == "threshold")
            parameter->setValue (parameter->getValueForText ("-20"));
        else if (name == "ratio")
            parameter->setValue (parameter->getValueForText ("4:1"));
    }
    RenderHooks hooks;
    addTorvikProductHooks (hooks);
    EXPECT_TRUE (hooks.setOversampling (*p, 2));
    p->setPlayConfigDetails (2, 2, rate, 256);
    p->prepareToPlay (rate, 256);
    const int latency = p->getLatencySamples();
    EXPECT_EQ (latency, 48); // x2 linear phase: the renderer must compensate it

    // The input is followed by latency zeros so that the delayed tail comes out. For 9000 frames
    // the padded buffer holds 9048: 35 full blocks of 256 make 8960, and a last block of 88
    // completes it. The first 48 output samples are then dropped.
    const int frames = input.getNumSamples();
    juce::AudioBuffer<float> padded (2, frames + latency), out (2, frames);
    padded.clear();
    for (int c = 0; c < 2; ++c)
        padded.copyFrom (c, 0, input, c, 0, frames);

    juce::MidiBuffer midi;
    for (int start = 0; start < padded.getNumSamples(); start += 256)
    {
        const int n = juce::jmin (256, padded.getNumSamples() - start);
        // This buffer refers to padded's own memory from start onward, so processBlock writes its
        // result in place into padded.
        juce::AudioBuffer<float> block (padded.getArrayOfWritePointers(), 2, start, n);
        p->processBlock (block, midi);
    }
    for (int c = 0; c < 2; ++c)
        out.copyFrom (c, 0, padded, c, latency, frames);
    return out;
}
} // namespace

// Exact equality holds only if the renderer splits the audio into the same 256-sample blocks and
// applies the same settings as renderInProcess.
TEST (TorvikRender, MatchesTheProcessorInProcess)
{
    // The processor in process reads the same data as the renderer.
    const ScopedProductFolders folders (TestFolders::sourceDataFolder(), ProductFolders::getUserSettingsFolder());
    const auto folder = TestFolders::makeTemporaryFolder ("render");
    const auto inputFile = folder.getChildFile ("in.wav"), outputFile = folder.getChildFile ("out.wav");
    const auto input = AudioFiles::noise (2, 9000, 3);
    ASSERT_TRUE (AudioFiles::writeWav (inputFile, input, 44100.0));

    juce::String printed;
    const auto code = runRenderer ({ inputFile.getFullPathName(), "-o", outputFile.getFullPathName(), "--bits", "32",
                                     "--block", "256", "--set", "compressor-state=enabled", "--set", "threshold=-20",
                                     "--set", "ratio=4:1", "--oversampling", "2", "--no-progress" },
                                   printed);
    ASSERT_EQ (code, 0) << printed;

    const auto rendered = AudioFiles::read (outputFile);
    const auto expected = renderInProcess (input, 44100.0);
    // The output must be exactly as long as the input: the latency is removed, not added to the
    // length.
    ASSERT_EQ (rendered.buffer.getNumSamples(), 9000);
    ASSERT_EQ (rendered.buffer.getNumChannels(), 2);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 9000; ++n)
            ASSERT_EQ (rendered.buffer.getSample (c, n), expected.getSample (c, n)) << c << " " << n;
}

TEST (TorvikRender, MissingInputIsAnErrorAndKeepsTheOutput)
{
    const auto folder = TestFolders::makeTemporaryFolder ("render-missing");
    const auto outputFile = folder.getChildFile ("out.wav");
    // The output file is filled beforehand; a run that fails on its input must leave it untouched
    // and name the missing file in what it prints.
    outputFile.replaceWithText ("keep me");

    juce::String printed;
    const auto code = runRenderer (
        { folder.getChildFile ("absent.wav").getFullPathName(), "-o", outputFile.getFullPathName() }, printed);
    EXPECT_NE (code, 0);
    EXPECT_TRUE (printed.contains ("absent.wav")) << printed;
    EXPECT_EQ (outputFile.loadFileAsString(), "keep me");
}

namespace
{
/** Peak and RMS of a file in dBFS, over all its channels. */
SignalLevels levelsOf (const juce::File& file)
{
    const auto audio = AudioFiles::read (file);
    SignalLevels levels;
    // All channels from frame 0 to the end go into one SignalLevels.
    levels.add (audio.buffer.getArrayOfReadPointers(), audio.buffer.getNumChannels(), 0, audio.buffer.getNumSamples());
    return levels;
}

/** A drum-like signal loud enough to make the compressor work. */
juce::AudioBuffer<float> hits (int numChannels, int numFrames, double rate, int seed)
{
    // Each sample is scaled by 1.8·exp(-12t), where t is the time since the last quarter-second
    // boundary. At 48 kHz, frame 12000 has t = 0 and gain 1.8, while frame 6000 has t = 0.125 and
    // gain about 0.40, which gives four decaying hits per second.
    auto buffer = AudioFiles::noise (numChannels, numFrames, seed);
    for (int c = 0; c < numChannels; ++c)
        for (int n = 0; n < numFrames; ++n)
            buffer.setSample (c, n,
                              buffer.getSample (c, n) * 1.8f * std::exp (-(float) std::fmod (n / rate, 0.25) * 12.0f));
    return buffer;
}
} // namespace

TEST (TorvikRender, BatchOfMixedFilesMatchesSingleRendersAndItsJson)
{
    const auto folder = TestFolders::makeTemporaryFolder ("render-batch");
    const auto in = [&] (const juce::String& name) { return folder.getChildFile (name); };

    // The three good files differ in rate, channel count and bit depth, and bad.wav is text, so
    // the batch must handle each format and one unreadable file.
    ASSERT_TRUE (AudioFiles::writeWav (in ("a.wav"), hits (2, 24000, 48000.0, 1), 48000.0));
    ASSERT_TRUE (AudioFiles::writeWav (in ("b.wav"), hits (1, 22050, 44100.0, 2), 44100.0));
    ASSERT_TRUE (AudioFiles::writeWav (in ("c.wav"), hits (2, 30000, 96000.0, 3), 96000.0, 24));
    in ("bad.wav").replaceWithText ("not audio at all");

    const juce::StringArray common { "--preset",       "bus glue", "--set",
                                     "eq-state=on",    "--set",    "compressor-state=on",
                                     "--oversampling", "2",        "--no-progress" };
    const auto data = TestFolders::sourceDataFolder();

    juce::StringArray batch (common);
    batch.addArray (juce::StringArray { "--jobs", "2", "--out-dir", in ("batch").getFullPathName(), "--json",
                                        in ("summary.json").getFullPathName(), in ("a.wav").getFullPathName(),
                                        in ("b.wav").getFullPathName(), in ("bad.wav").getFullPathName(),
                                        in ("c.wav").getFullPathName() });
    juce::String printed;
    // One unreadable file makes the whole batch exit with 1 and print its path with the reason,
    // yet no output is written for it.
    EXPECT_EQ (runRenderer (batch, printed, data), 1) << printed;
    EXPECT_TRUE (printed.contains ("torvik-render: " + in ("bad.wav").getFullPathName() + ": cannot read audio"))
        << printed;
    EXPECT_FALSE (in ("batch/bad.wav").exists());

    // Every good file as the same command renders it alone.
    for (auto* name : { "a.wav", "b.wav", "c.wav" })
    {
        SCOPED_TRACE (name);
        juce::StringArray single (common);
        single.addArray (juce::StringArray { "--jobs", "1", in (name).getFullPathName(), "-o",
                                             in ("single-" + juce::String (name)).getFullPathName() });
        ASSERT_EQ (runRenderer (single, printed, data), 0) << printed;

        const auto fromBatch = AudioFiles::read (in ("batch").getChildFile (name));
        const auto alone = AudioFiles::read (in ("single-" + juce::String (name)));
        ASSERT_EQ (fromBatch.buffer.getNumChannels(), alone.buffer.getNumChannels());
        ASSERT_EQ (fromBatch.buffer.getNumSamples(), AudioFiles::read (in (name)).buffer.getNumSamples());
        ASSERT_EQ (fromBatch.buffer.getNumSamples(), alone.buffer.getNumSamples());
        EXPECT_EQ (fromBatch.sampleRate, alone.sampleRate);

        // Mismatches are counted rather than asserted per sample, so one failure reports how many
        // samples differ instead of stopping at the first.
        int mismatches = 0;
        for (int c = 0; c < alone.buffer.getNumChannels(); ++c)
            for (int n = 0; n < alone.buffer.getNumSamples(); ++n)
                mismatches += fromBatch.buffer.getSample (c, n) != alone.buffer.getSample (c, n);
        EXPECT_EQ (mismatches, 0);
    }

    // The JSON tells what is in the files.
    const auto json = juce::JSON::parse (in ("summary.json"));
    ASSERT_TRUE (json.isObject());
    EXPECT_EQ (json["status"].toString(), "failed");
    EXPECT_EQ ((int) json["files_total"], 4);
    EXPECT_EQ ((int) json["files_failed"], 1);
    EXPECT_EQ ((int) json["jobs"], 2);
    ASSERT_EQ (json["files"].size(), 4);

    const char* names[] = { "a.wav", "b.wav", "bad.wav", "c.wav" };

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (names[i]);
        const auto entry = json["files"][i];
        const auto input = in (names[i]), output = in ("batch").getChildFile (names[i]);
        EXPECT_EQ (entry["input"].toString(), input.getFullPathName());
        EXPECT_EQ (entry["output"].toString(), output.getFullPathName());
        EXPECT_EQ (entry["preset"].toString(), "bus glue");
        EXPECT_EQ ((int) entry["oversampling"], 2);

        if (i == 2)
        {
            EXPECT_EQ (entry["status"].toString(), "failed");
            EXPECT_TRUE (entry["error"].toString().startsWith ("cannot read audio from " + input.getFullPathName()));
            // A file that could not be read has an error but no sample rate or levels.
            EXPECT_TRUE (entry["sample_rate"].isVoid());
            EXPECT_TRUE (entry["levels"].isVoid());
            continue;
        }

        EXPECT_EQ (entry["status"].toString(), "ok");
        EXPECT_TRUE (entry["error"].isVoid());

        const auto written = AudioFiles::read (output);
        EXPECT_EQ ((double) entry["sample_rate"], written.sampleRate);
        EXPECT_EQ ((int) entry["channels"], written.buffer.getNumChannels());
        EXPECT_EQ ((int) entry["frames"], written.buffer.getNumSamples());
        EXPECT_EQ ((int) entry["bits"], written.bitDepth);
        EXPECT_EQ ((int) entry["latency_samples"], 48); // x2 linear phase, as in process

        // 24-bit output is rounded after the levels were taken.
        const auto tolerance = written.bitDepth == 24 ? 1.0e-3 : 1.0e-6;
        const auto inLevels = levelsOf (input), outLevels = levelsOf (output);
        EXPECT_NEAR ((double) entry["levels"]["input"]["peak_dbfs"], inLevels.peakDbfs(), 1.0e-6);
        EXPECT_NEAR ((double) entry["levels"]["input"]["rms_dbfs"], inLevels.rmsDbfs(), 1.0e-6);
        EXPECT_NEAR ((double) entry["levels"]["output"]["peak_dbfs"], outLevels.peakDbfs(), tolerance);
        EXPECT_NEAR ((double) entry["levels"]["output"]["rms_dbfs"], outLevels.rmsDbfs(), tolerance);
        // The hits signal must make the compressor reduce gain by more than half a decibel.
        EXPECT_GT ((double) entry["max_gain_reduction_db"], 0.5);

        // Only the two settings given with --set are listed, in their given order, and "on"
        // appears as the parameter's own text "enabled".
        const auto parameters = entry["parameters"];
        ASSERT_EQ (parameters.size(), 2);
        EXPECT_EQ (parameters[0]["name"].toString(), "eq-state");
        EXPECT_EQ (parameters[0]["value"].toString(), "enabled");
        EXPECT_EQ (parameters[1]["name"].toString(), "compressor-state");
        EXPECT_EQ (parameters[1]["value"].toString(), "enabled");
    }
}

TEST (TorvikRender, SwitchesTakeTheUsualWordsOnTheCommandLineOnly)
{
    const auto folder = TestFolders::makeTemporaryFolder ("render-switch-words");
    const auto inputFile = folder.getChildFile ("in.wav");
    ASSERT_TRUE (AudioFiles::writeWav (inputFile, AudioFiles::noise (2, 64), 48000.0));

    // RenderJob is built straight from options here, without parse, and makes its processor
    // through the hooks.
    RenderHooks hooks;
    hooks.createProcessor = makeTorvikProcessor;
    addTorvikProductHooks (hooks);

    struct Case
    {
        const char* setting;
        const char* outcome; // the value shown, or the error
    };

    const Case cases[] = {
        { "eq-state=on", "enabled" },
        { "eq-state=OFF", "bypassed" },
        { "eq-state=True", "enabled" },
        { "eq-state=no", "bypassed" },
        { "eq-state=1", "enabled" },
        { "eq-state=0", "bypassed" },
        { "eq-state=Enabled", "enabled" },
        { "compressor-state=yes", "enabled" },
        { "compressor-state=disabled", "bypassed" },
        { "eq-state=maybe",
          "\"maybe\" is not a value of parameter \"eq-state\" (its values are \"bypassed\", \"enabled\")" },
        { "ms=m/s", "M/S" },
        // Two options that are no off/on pair take only their own texts.
        { "ms=on", "\"on\" is not a value of parameter \"ms\" (its values are \"L/R\", \"M/S\")" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setting);
        RenderOptions options;
        options.input = inputFile;
        options.output = folder.getChildFile ("out.wav");
        const juce::String setting (c.setting);
        // The setting is split at the first "=" into name and value, as --set does.
        options.settings = { { setting.upToFirstOccurrenceOf ("=", false, false),
                               setting.fromFirstOccurrenceOf ("=", false, false) } };

        RenderJob job (options, hooks);
        const auto result = job.run();

        // An accepted setting is checked against the text the summary shows for it. A refused one
        // must give exactly the expected message, which lists the parameter's own values.
        if (result.wasOk())
            EXPECT_EQ (job.getSummary().settingValues.at (0).value, c.outcome);
        else
            EXPECT_EQ (result.getErrorMessage(), c.outcome);
    }

    // The editor's reader is untouched: "on" is no text of eq-state there.
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    for (auto* parameter : processor->getParameters())
        if (parameter->getName (100) == "eq-state")
        {
            parameter->setValue (parameter->getValueForText ("on"));
            EXPECT_NE (parameter->getCurrentValueAsText(), "on");
        }

    RenderOptions options;
    options.input = inputFile;
    options.output = folder.getChildFile ("out.wav");
    // 3 is not among the listed ratios, so the job must refuse it and list the ratios that are
    // accepted.
    options.oversampling = 3;
    RenderJob job (options, hooks);
    EXPECT_EQ (job.run().getErrorMessage(), "oversampling x3 is not available (the ratios are 1, 2, 4, 8, 16, 32, 64)");
}

TEST (TorvikRender, ListsPresetsParametersAndItsVersion)
{
    juce::String printed;
    ASSERT_EQ (runRenderer ({ "--version" }, printed), 0);
    // TORVIK_VERSION is joined to the literals around it, so the line must begin with the program
    // name, that version and the JUCE version prefix.
    EXPECT_TRUE (printed.startsWith ("torvik-render " TORVIK_VERSION " (JUCE v")) << printed;

    const auto data = TestFolders::sourceDataFolder();
    ASSERT_EQ (runRenderer ({ "--list-presets" }, printed, data), 0) << printed;
    juce::StringArray lines;
    lines.addLines (printed.trimEnd());
    // Every factory preset, by its menu path, with its file.
    const auto factoryPresets = data.getChildFile ("presets").findChildFiles (juce::File::findFiles, true, "*.xml");
    ASSERT_FALSE (factoryPresets.isEmpty());
    // Each factory preset's full path must end a line, and the count of lines starting "factory/"
    // must equal the number of preset files, so nothing is listed twice or left out.
    for (const auto& file : factoryPresets)
        EXPECT_TRUE (printed.contains (file.getFullPathName() + "\n")) << file.getFullPathName();
    EXPECT_TRUE (printed.contains ("factory/drums/bus glue ")) << printed;
    int factoryLines = 0;
    for (const auto& line : lines)
        factoryLines += line.startsWith ("factory/") ? 1 : 0;
    EXPECT_EQ (factoryLines, factoryPresets.size()) << printed;

    ASSERT_EQ (runRenderer ({ "--list-parameters" }, printed), 0) << printed;
    lines.clearQuick();
    lines.addLines (printed.trimEnd());
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    // One header line starting with "name" is followed by one line per processor parameter.
    ASSERT_EQ (lines.size(), processor->getParameters().size() + 1) << printed;
    EXPECT_TRUE (lines[0].startsWith ("name")) << lines[0];

    std::map<juce::String, juce::String> rows;
    // Rows are keyed by their first word, which is the parameter name, so single parameters can be
    // looked up.
    for (const auto& line : lines)
        rows[line.upToFirstOccurrenceOf (" ", false, false)] = line;

    // A switch shows its values joined by " | ", while a continuous parameter shows a range with "
    // .. ".
    EXPECT_TRUE (rows["eq-state"].contains ("bypassed | enabled")) << rows["eq-state"];
    EXPECT_TRUE (rows["threshold"].contains (" .. ")) << rows["threshold"];
}
