// The renderer's examples in README.md, run as written by a shell, so that
// the documentation cannot drift from what the program accepts.
#include "support/AudioFiles.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace
{
/** The README's renderer section. */
juce::String rendererSection()
{
    const auto readme = TestFolders::sourceDataFolder().getSiblingFile ("README.md").loadFileAsString();
    return readme.fromFirstOccurrenceOf ("## Offline renderer", false, false)
        .upToFirstOccurrenceOf ("\n## ", false, false);
}

/** Every command in the section's code blocks (lines indented by four
    spaces starting with the program's name), except the usage line. */
juce::StringArray commandExamples (const juce::String& section)
{
    juce::StringArray commands, lines;
    lines.addLines (section);

    for (const auto& line : lines)
        if (line.startsWith ("    torvik-render") && ! line.contains ("[options]"))
            commands.add (line.trim());

    return commands;
}

/** Every inline example of --set (`--set eq-state=on`), which the text
    shows as a fragment of a command. */
juce::StringArray setExamples (const juce::String& section)
{
    juce::StringArray fragments;
    auto rest = section;

    while (rest.contains ("`--set "))
    {
        rest = rest.fromFirstOccurrenceOf ("`--set ", false, false);
        const auto fragment = rest.upToFirstOccurrenceOf ("`", false, false);

        // "--set NAME=VALUE" is the syntax, not an example.
        if (fragment.upToFirstOccurrenceOf ("=", false, false) != "NAME")
            fragments.add ("--set " + fragment);
    }

    return fragments;
}

juce::String shellQuoted (const juce::String& text) { return "'" + text.replace ("'", "'\\''") + "'"; }

/** Runs a command line through the shell in `folder`, with the built
    renderer first on the PATH and the repository's product data. */
int runShell (const juce::String& command, const juce::File& folder, const juce::File& userFolder, juce::String& output)
{
    const auto bin = juce::File (TORVIK_RENDER_EXECUTABLE).getParentDirectory();
    const auto script = "export TORVIK_DATA_DIR=" + shellQuoted (TestFolders::sourceDataFolder().getFullPathName()) +
                        " TORVIK_USER_DIR=" + shellQuoted (userFolder.getFullPathName()) +
                        " PATH=" + shellQuoted (bin.getFullPathName()) + ":\"$PATH\"; cd " +
                        shellQuoted (folder.getFullPathName()) + " && " + command;

    juce::ChildProcess child;
    if (! child.start (juce::StringArray { "/bin/sh", "-c", script },
                       juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return -1;

    output = child.readAllProcessOutput();
    child.waitForProcessToFinish (120000);
    return (int) child.getExitCode();
}

/** The files the examples name. */
juce::File makeExampleFolder()
{
    const auto folder = TestFolders::makeTemporaryFolder ("readme-examples");
    const auto stems = folder.getChildFile ("stems");
    stems.createDirectory();

    EXPECT_TRUE (AudioFiles::writeWav (folder.getChildFile ("song.wav"), AudioFiles::noise (2, 24000, 1), 48000.0, 24));
    EXPECT_TRUE (AudioFiles::writeWav (folder.getChildFile ("drums.wav"), AudioFiles::noise (2, 22050, 2), 44100.0));
    EXPECT_TRUE (AudioFiles::writeWav (folder.getChildFile ("bass.wav"), AudioFiles::noise (1, 22050, 3), 44100.0, 16));
    EXPECT_TRUE (AudioFiles::writeWav (stems.getChildFile ("kick.wav"), AudioFiles::noise (1, 9600, 4), 48000.0));
    EXPECT_TRUE (AudioFiles::writeWav (stems.getChildFile ("snare.wav"), AudioFiles::noise (2, 9600, 5), 96000.0));
    return folder;
}
} // namespace

TEST (ReadmeExamples, EveryRendererExampleRunsAsWritten)
{
    const auto section = rendererSection();
    const auto commands = commandExamples (section);
    const auto fragments = setExamples (section);

    // Guards the extraction itself: the section has these many.
    ASSERT_GE (commands.size(), 10) << section;
    ASSERT_GE (fragments.size(), 4) << section;

    const auto folder = makeExampleFolder();
    const auto user = TestFolders::makeTemporaryFolder ("readme-user");

    for (const auto& command : commands)
    {
        SCOPED_TRACE (command);
        juce::String output;
        EXPECT_EQ (runShell (command, folder, user, output), 0) << output;
    }

    for (const auto& fragment : fragments)
    {
        SCOPED_TRACE (fragment);
        juce::String output;
        EXPECT_EQ (runShell ("torvik-render " + fragment + " song.wav -o inline.wav", folder, user, output), 0)
            << output;
    }

    // What the examples say they make.
    for (auto* name : { "torvik-demo.wav", "song-torvik.wav", "song-glued.wav", "song.png", "rendered/drums.wav",
                        "rendered/bass.wav", "rendered/song.wav", "rendered-stems/kick.wav", "rendered-stems/snare.wav",
                        "summary.json", "levels.json" })
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;

    const auto levels = juce::JSON::parse (folder.getChildFile ("levels.json"));
    EXPECT_EQ (levels["status"].toString(), "ok");
    EXPECT_EQ (levels["files"].size(), 2);
}
