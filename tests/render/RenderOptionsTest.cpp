/*
 * Tests RenderOptions::parse, which turns command-line words into a RenderOptions and resolves
 * relative file names against the folder it is given. A helper parses and expects success. Tables
 * of cases pair argument lists either with a check of the field they set or with text the error
 * message must contain. The cases cover the defaults, each accepted spelling of an option, a
 * repeated option, the "--" marker and every rejection.
 */
#include "RenderOptions.h"

#include <gtest/gtest.h>

namespace
{
// Relative names in every case resolve against this folder, so expected files are built with
// folder.getChildFile, and absolute names such as /tmp/b.aiff must come through unchanged.
const juce::File folder ("/work/songs");

// A failed parse is recorded, with the joined arguments and the error text, but the options are
// still returned so that the caller's own checks also run and report.
RenderOptions parse (const juce::StringArray& arguments)
{
    RenderOptions options;
    const auto result = RenderOptions::parse (arguments, folder, options);
    EXPECT_TRUE (result.wasOk()) << arguments.joinIntoString (" ") << ": " << result.getErrorMessage();
    return options;
}
} // namespace

TEST (RenderOptions, DefaultsRenderTheDemoWithOneJobPerCore)
{
    // With no arguments, parse must leave each field at these values: empty files, an empty
    // settings list and zeros for jobs, oversampling and bit depth where the option was not given.
    const auto options = parse ({});

    EXPECT_TRUE (options.inputs.isEmpty());
    EXPECT_EQ (options.outputFile, juce::File());
    EXPECT_EQ (options.outputFolder, juce::File());
    EXPECT_EQ (options.jobs, 0);
    EXPECT_EQ (options.action, RenderOptions::Action::render);
    EXPECT_FALSE (options.jsonToStandardOutput);
    EXPECT_EQ (options.blockSize, 512);
    EXPECT_EQ (options.oversampling, 0);
    EXPECT_EQ (options.bitDepth, 0);
    EXPECT_EQ (options.report, juce::File());
    EXPECT_EQ (options.progress, RenderOptions::ProgressBar::whenTerminal);
    EXPECT_TRUE (options.settings.empty());
}

TEST (RenderOptions, GoodArguments)
{
    struct Case
    {
        juce::StringArray arguments;
        std::function<void (const RenderOptions&)> check;
    };

    // Each case checks only the field its arguments set. Between them they show that both "--opt
    // value" and "--opt=value" are accepted, that --oversampling takes an "x" prefix (x8 gives 8),
    // that 1 and 65536 are the accepted ends for --block, and that a repeated --block keeps the
    // last value (128 then 256 gives 256). They also show that "--" lets a name start with a dash,
    // and that --set splits at the first "=" and trims around it ("ratio = 4:1" gives ratio and
    // 4:1; "mode=a=b" gives mode and a=b).
    const Case cases[] = {
        { { "mix.wav" },
          [] (auto& o) { EXPECT_EQ (o.inputs, juce::Array<juce::File> (folder.getChildFile ("mix.wav"))); } },
        { { "a.wav", "/tmp/b.aiff", "stems" },
          [] (auto& o)
          {
              EXPECT_EQ (o.inputs, juce::Array<juce::File> (folder.getChildFile ("a.wav"), juce::File ("/tmp/b.aiff"),
                                                            folder.getChildFile ("stems")));
          } },
        { { "-o", "x.wav", "in.wav" }, [] (auto& o) { EXPECT_EQ (o.outputFile, folder.getChildFile ("x.wav")); } },
        { { "--output=x.wav" }, [] (auto& o) { EXPECT_EQ (o.outputFile, folder.getChildFile ("x.wav")); } },
        { { "--out-dir", "out", "a.wav", "b.wav" },
          [] (auto& o) { EXPECT_EQ (o.outputFolder, folder.getChildFile ("out")); } },
        { { "--jobs", "3" }, [] (auto& o) { EXPECT_EQ (o.jobs, 3); } },
        { { "--json", "-" }, [] (auto& o) { EXPECT_TRUE (o.jsonToStandardOutput); } },
        { { "--json=sum.json" },
          [] (auto& o)
          {
              EXPECT_EQ (o.jsonFile, folder.getChildFile ("sum.json"));
              EXPECT_FALSE (o.jsonToStandardOutput);
          } },
        { { "--version" }, [] (auto& o) { EXPECT_EQ (o.action, RenderOptions::Action::version); } },
        { { "--list-presets" }, [] (auto& o) { EXPECT_EQ (o.action, RenderOptions::Action::listPresets); } },
        { { "--list-parameters" }, [] (auto& o) { EXPECT_EQ (o.action, RenderOptions::Action::listParameters); } },
        { { "--block", "64" }, [] (auto& o) { EXPECT_EQ (o.blockSize, 64); } },
        { { "--block=1" }, [] (auto& o) { EXPECT_EQ (o.blockSize, 1); } },
        { { "--block", "65536" }, [] (auto& o) { EXPECT_EQ (o.blockSize, 65536); } },
        { { "--oversampling", "4" }, [] (auto& o) { EXPECT_EQ (o.oversampling, 4); } },
        { { "--oversampling=x8" }, [] (auto& o) { EXPECT_EQ (o.oversampling, 8); } },
        { { "--bits", "16" }, [] (auto& o) { EXPECT_EQ (o.bitDepth, 16); } },
        { { "--preset", "vocals/warm" }, [] (auto& o) { EXPECT_EQ (o.preset, "vocals/warm"); } },
        { { "--report", "r.png" }, [] (auto& o) { EXPECT_EQ (o.report, folder.getChildFile ("r.png")); } },
        { { "--progress" }, [] (auto& o) { EXPECT_EQ (o.progress, RenderOptions::ProgressBar::always); } },
        { { "--no-progress" }, [] (auto& o) { EXPECT_EQ (o.progress, RenderOptions::ProgressBar::never); } },
        { { "-h" }, [] (auto& o) { EXPECT_EQ (o.action, RenderOptions::Action::help); } },
        { { "--", "-odd.wav" }, [] (auto& o) { EXPECT_EQ (o.inputs[0], folder.getChildFile ("-odd.wav")); } },
        { { "--set", "threshold=-20 dB", "--set=ratio = 4:1", "--set", "mode=a=b" },
          [] (auto& o)
          {
              // ASSERT ends the check early, so the indexing below is never reached when fewer
              // than three settings came out.
              ASSERT_EQ (o.settings.size(), 3u);
              EXPECT_EQ (o.settings[0].name, "threshold");
              EXPECT_EQ (o.settings[0].value, "-20 dB");
              EXPECT_EQ (o.settings[1].name, "ratio");
              EXPECT_EQ (o.settings[1].value, "4:1");
              EXPECT_EQ (o.settings[2].name, "mode");
              EXPECT_EQ (o.settings[2].value, "a=b");
          } },
        { { "--block", "128", "--block", "256" }, [] (auto& o) { EXPECT_EQ (o.blockSize, 256); } },
    };

    for (const auto& c : cases)
    {
        // Labels any failure raised inside the check with the argument list that produced it.
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        c.check (parse (c.arguments));
    }
}

TEST (RenderOptions, PresetFileIsPassedOnByItsFullPath)
{
    // The file must really exist, and parse is given its folder as the base, so a bare file name
    // is all that reaches --preset.
    const auto file = juce::File::createTempFile (".xml");
    file.create();

    RenderOptions options;
    // A preset name that names an existing file is handed on as the file's full path rather than
    // as the text typed.
    ASSERT_TRUE (RenderOptions::parse ({ "--preset", file.getFileName() }, file.getParentDirectory(), options));
    EXPECT_EQ (options.preset, file.getFullPathName());

    file.deleteFile();
}

TEST (RenderOptions, BadArgumentsNameTheProblem)
{
    struct Case
    {
        juce::StringArray arguments;
        const char* message;
    };

    // The message only has to appear somewhere in the error. Some cases pin edge behaviour:
    // 99999999999 and an empty "--block=" both get the range message rather than a separate
    // overflow or empty-value message. Some pin option conflicts: -o with two inputs, -o together
    // with --out-dir, --report with two inputs, --json or --report naming the output file itself,
    // and a lone "-" as an input.
    const Case cases[] = {
        { { "--frobnicate" }, "unknown option --frobnicate" },
        { { "-x" }, "unknown option -x" },
        { { "--block" }, "--block needs a value" },
        { { "--block", "0" }, "--block needs a whole number from 1 to 65536" },
        { { "--block", "65537" }, "from 1 to 65536" },
        { { "--block", "-5" }, "from 1 to 65536" },
        { { "--block", "12k" }, "not \"12k\"" },
        { { "--block", "99999999999" }, "from 1 to 65536" },
        { { "--block=" }, "from 1 to 65536" },
        { { "--oversampling", "0" }, "--oversampling needs a whole number from 1 to 64" },
        { { "--oversampling", "two" }, "--oversampling" },
        { { "--bits", "20" }, "--bits needs 16, 24 or 32" },
        { { "--set", "threshold" }, "--set needs name=value" },
        { { "--set", "=3" }, "--set needs name=value" },
        { { "--preset", " " }, "--preset needs" },
        { { "--report", "r.jpg" }, "PNG" },
        { { "--progress=yes" }, "--progress takes no value" },
        { { "a.wav", "b.wav", "-o", "c.wav" }, "-o names one output file, but there are 2 inputs (use --out-dir)" },
        { { "a.wav", "-o", "c.wav", "--out-dir", "d" }, "give one of them" },
        { { "a.wav", "b.wav", "--report", "r.png" }, "--report draws one render, but there are 2 inputs" },
        { { "--out-dir=" }, "--out-dir needs a folder name" },
        { { "--jobs", "0" }, "--jobs needs a whole number from 1 to 256" },
        { { "-j", "many" }, "-j needs a whole number" },
        { { "--json" }, "--json needs a value" },
        { { "--json=" }, "--json needs a file name, or - for standard output" },
        { { "-o", "x.wav", "--json", "x.wav" }, "--json would overwrite the output" },
        { { "-" }, "is not a file name" },
        { { "a.wav", "-o", "x.png", "--report", "x.png" }, "the same file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        RenderOptions options;
        const auto result = RenderOptions::parse (c.arguments, folder, options);

        // Every bad list must fail, and its message must be a single line with no carriage return
        // or line feed.
        ASSERT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (c.message)) << result.getErrorMessage();
        EXPECT_FALSE (result.getErrorMessage().containsAnyOf ("\r\n"));
    }
}
