// The manual pages (docs/man) against the program: torvik-render's page
// lists exactly the options its --help lists, each one the parser knows,
// the same exit statuses and environment, and only examples that the README
// test runs; the two pages describe the environment alike.
#include "RenderCommand.h"
#include "RenderOptions.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace
{
juce::String manualPage (const juce::String& fileName)
{
    return TestFolders::sourceDataFolder()
        .getSiblingFile ("docs")
        .getChildFile ("man")
        .getChildFile (fileName)
        .loadFileAsString();
}

/** A roff line as a reader sees it: font changes dropped, escaped hyphens
    and quotes as typed. */
juce::String plainText (juce::String line)
{
    for (auto* font : { "\\fB", "\\fI", "\\fR", "\\fP" })
        line = line.replace (font, "");

    return line.replace ("\\-", "-").replace ("\\(aq", "'").trim();
}

/** The source lines of one section, from its .SH up to the next. */
juce::StringArray sectionLines (const juce::String& page, const juce::String& name)
{
    juce::StringArray lines, inSection;
    lines.addLines (page);
    bool inside = false;

    for (const auto& line : lines)
    {
        if (line.startsWith (".SH "))
            inside = line.substring (4).unquoted() == name;
        else if (inside)
            inSection.add (line);
    }

    return inSection;
}

/** The tag of every .TP paragraph in a section (the line after .TP), as
    plain text; a tag set with a macro (".B 0") loses the macro. */
juce::StringArray tags (const juce::String& page, const juce::String& section)
{
    const auto lines = sectionLines (page, section);
    juce::StringArray found;

    for (int i = 0; i + 1 < lines.size(); ++i)
    {
        if (lines[i] != ".TP")
            continue;

        auto tag = lines[i + 1];

        if (tag.startsWith ("."))
            tag = tag.fromFirstOccurrenceOf (" ", false, false);

        found.add (plainText (tag));
    }

    return found;
}

/** The option column of --help: every line that starts with two spaces and
    a dash, up to the gap before its explanation. */
juce::StringArray helpOptions()
{
    juce::StringArray lines, options;
    lines.addLines (RenderOptions::usage());

    for (const auto& line : lines)
        if (line.startsWith ("  -"))
            options.add (line.trim().upToFirstOccurrenceOf ("  ", false, false));

    return options;
}

/** Words of the form TORVIK_SOMETHING in a text. */
juce::StringArray environmentNames (const juce::String& text)
{
    juce::StringArray words, names;
    words.addTokens (text, " \t\n,.;:()", "");

    for (const auto& word : words)
        if (word.startsWith ("TORVIK_") && word.substring (7).containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZ_"))
            names.addIfNotAlreadyThere (word);

    names.sort (false);
    return names;
}
} // namespace

TEST (ManualPages, TheRendererPageListsExactlyTheOptionsOfItsHelp)
{
    const auto page = manualPage ("torvik-render.1");
    ASSERT_TRUE (page.isNotEmpty());

    const auto documented = tags (page, "OPTIONS");
    const auto helped = helpOptions();
    ASSERT_GT (helped.size(), 10);
    EXPECT_EQ (documented.joinIntoString ("\n"), helped.joinIntoString ("\n"));

    // Every spelling in the help is one the parser takes (it may still
    // refuse the value given here, but not the option).
    for (const auto& entry : helped)
    {
        juce::StringArray spellings;
        spellings.addTokens (entry, ",", "");

        for (auto spelling : spellings)
        {
            const auto option = spelling.trim().upToFirstOccurrenceOf (" ", false, false);
            RenderOptions options;
            const auto result = RenderOptions::parse ({ option, "4" }, juce::File ("/tmp"), options);
            EXPECT_FALSE (result.getErrorMessage().startsWith ("unknown option")) << option;
        }
    }
}

TEST (ManualPages, ExitStatusAndEnvironmentAgreeWithTheHelpAndBetweenThePages)
{
    const auto render = manualPage ("torvik-render.1");
    const auto program = manualPage ("TORVIK.1");
    ASSERT_TRUE (program.isNotEmpty());

    juce::StringArray statuses;

    for (const auto status : { RenderCommand::success, RenderCommand::renderFailed, RenderCommand::badArguments })
        statuses.add (juce::String ((int) status));

    EXPECT_EQ (tags (render, "EXIT STATUS"), statuses);

    const auto environment = tags (render, "ENVIRONMENT");
    EXPECT_TRUE (environment.contains ("TORVIK_DATA_DIR"));
    EXPECT_TRUE (environment.contains ("TORVIK_USER_DIR"));

    for (const auto& name : environmentNames (RenderOptions::usage()))
        EXPECT_TRUE (environment.contains (name)) << name << " is in --help but not in the page";

    EXPECT_EQ (sectionLines (program, "ENVIRONMENT"), sectionLines (render, "ENVIRONMENT"));
}

TEST (ManualPages, TheRendererExamplesAreOnesTheReadmeTestRuns)
{
    juce::StringArray pageLines, examples, readmeCommands;
    pageLines.addLines (manualPage ("torvik-render.1"));
    bool inExample = false;

    for (const auto& line : pageLines)
    {
        if (line == ".EX" || line == ".EE")
            inExample = line == ".EX";
        else if (inExample)
            examples.add (plainText (line));
    }

    readmeCommands.addLines (TestFolders::sourceDataFolder().getSiblingFile ("README.md").loadFileAsString());
    readmeCommands.trim();
    ASSERT_GE (examples.size(), 4);

    for (const auto& example : examples)
        EXPECT_TRUE (readmeCommands.contains (example)) << example;
}
