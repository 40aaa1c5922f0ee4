/*
 * Reads the command line into a RenderOptions and prints the help text. `parse` makes one pass
 * over the arguments: it sets non-options aside as positional, splits "--name=value", takes a
 * missing value from the next argument for the options listed in `takesValue`, and then sets the
 * matching field. After the pass it resolves the positional arguments as inputs against the
 * working folder and checks the options against each other. It returns on the first error, so
 * `options` may be partly filled when the result has failed.
 */
#include "RenderOptions.h"

namespace
{
/** Strict whole number: digits only, no sign, no spaces, at most 9 digits so
    that it fits an int. */
bool readWholeNumber (const juce::String& text, int& number)
{
    // Leading zeros pass, so "007" reads as 7. A sign, a space or a decimal point is refused. Nine
    // digits reach at most 999999999, which is below the int limit of 2147483647.
    if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
        return false;

    number = text.getIntValue();
    return true;
}

juce::Result readRange (const juce::String& option, const juce::String& text, int low, int high, int& number)
{
    int value = 0;

    // For example, "--block 0" fails with "--block needs a whole number from 1 to 65536, not "0"".
    // On failure `number` is left unchanged, so the option's default stays.
    if (! readWholeNumber (text, value) || value < low || value > high)
        return juce::Result::fail (option + " needs a whole number from " + juce::String (low) + " to " +
                                   juce::String (high) + ", not \"" + text + "\"");

    number = value;
    return juce::Result::ok();
}

bool takesValue (const juce::String& option)
{
    // This list must match the branches below that read `value`. An option missing from it would
    // reach its branch with an empty value, and its "=" form would fail as taking no value.
    return option == "--output" || option == "-o" || option == "--preset" || option == "--set" ||
           option == "--oversampling" || option == "--block" || option == "--bits" || option == "--report" ||
           option == "--out-dir" || option == "--jobs" || option == "-j" || option == "--json";
}
} // namespace

juce::Result RenderOptions::parse (const juce::StringArray& arguments, const juce::File& workingFolder,
                                   RenderOptions& options)
{
    // The options are reset first, so defaults apply even when a struct that was used before is
    // passed in.
    options = {};
    juce::StringArray positional;
    bool optionsEnded = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // After "--", or for a bare "-", an argument is taken as positional. Positional "-" is
        // refused later as not being a file name.
        if (optionsEnded || ! argument.startsWithChar ('-') || argument == "-")
        {
            positional.add (argument);
            continue;
        }

        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        auto option = argument;
        juce::String value;
        bool hasValue = false;

        // Only long options accept "=". For example, "-o=x" stays one word and fails as an unknown
        // option.
        if (argument.startsWith ("--") && argument.containsChar ('='))
        {
            option = argument.upToFirstOccurrenceOf ("=", false, false);
            value = argument.fromFirstOccurrenceOf ("=", false, false);
            hasValue = true;
        }

        if (takesValue (option))
        {
            if (! hasValue)
            {
                if (i + 1 >= arguments.size())
                    return juce::Result::fail (option + " needs a value");

                // The next argument is consumed even when it starts with '-'. For example,
                // "--block -5" takes "-5", which the range check then refuses.
                value = arguments[++i];
            }
        }
        else if (hasValue)
        {
            // For example, "--help=yes" fails here.
            return juce::Result::fail (option + " takes no value");
        }

        // The action options simply overwrite `action`, so the last one given wins: "--version
        // --help" shows the help.
        if (option == "--help" || option == "-h")
        {
            options.action = Action::help;
        }
        else if (option == "--version")
        {
            options.action = Action::version;
        }
        else if (option == "--list-presets")
        {
            options.action = Action::listPresets;
        }
        else if (option == "--list-parameters")
        {
            options.action = Action::listParameters;
        }
        else if (option == "--progress")
        {
            options.progress = ProgressBar::always;
        }
        else if (option == "--no-progress")
        {
            options.progress = ProgressBar::never;
        }
        else if (option == "--output" || option == "-o")
        {
            if (value.isEmpty())
                return juce::Result::fail (option + " needs a file name");

            // A repeated -o keeps the last file name. Relative names are resolved against the
            // working folder.
            options.outputFile = workingFolder.getChildFile (value);
        }
        else if (option == "--out-dir")
        {
            if (value.isEmpty())
                return juce::Result::fail ("--out-dir needs a folder name");

            options.outputFolder = workingFolder.getChildFile (value);
        }
        else if (option == "--jobs" || option == "-j")
        {
            if (auto r = readRange (option, value, 1, maximumJobs, options.jobs); r.failed())
                return r;
        }
        else if (option == "--json")
        {
            if (value.isEmpty())
                return juce::Result::fail ("--json needs a file name, or - for standard output");

            // For "-", jsonFile stays empty, so the clash checks at the end skip standard output.
            options.jsonToStandardOutput = value == "-";
            options.jsonFile = options.jsonToStandardOutput ? juce::File() : workingFolder.getChildFile (value);
        }
        else if (option == "--preset")
        {
            // A name made only of spaces is refused, but the value itself is passed on untrimmed.
            if (value.trim().isEmpty())
                return juce::Result::fail ("--preset needs a preset name or file");

            // A preset file is passed on by its full path; anything else is
            // a name for the processor to look up.
            const auto file = workingFolder.getChildFile (value);
            options.preset = file.existsAsFile() ? file.getFullPathName() : value;
        }
        else if (option == "--set")
        {
            // The name is what comes before the first '=', and both parts are trimmed. "threshold
            // = -20 dB" gives the name "threshold" and the value "-20 dB"; "a=b=c" gives the name
            // "a" and the value "b=c"; an empty value is allowed.
            const auto name = value.upToFirstOccurrenceOf ("=", false, false).trim();

            // Without '=', upToFirstOccurrenceOf returns the whole text, so the presence of '='
            // has to be checked separately.
            if (! value.containsChar ('=') || name.isEmpty())
                return juce::Result::fail ("--set needs name=value, not \"" + value + "\"");

            // Settings are kept in the order given, duplicates included.
            options.settings.push_back ({ name, value.fromFirstOccurrenceOf ("=", false, false).trim() });
        }
        else if (option == "--oversampling")
        {
            // "x4" or "X4" becomes "4". A lone "x" leaves an empty text, which the range check
            // refuses.
            auto text = value;

            // "x4" reads as the ratio it shows in the product.
            if (text.startsWithIgnoreCase ("x"))
                text = text.substring (1);

            if (auto r = readRange (option, text, 1, maximumOversampling, options.oversampling); r.failed())
                return r;
        }
        else if (option == "--block")
        {
            if (auto r = readRange (option, value, 1, maximumBlockSize, options.blockSize); r.failed())
                return r;
        }
        else if (option == "--bits")
        {
            int bits = 0;

            // The leading-zero rule means "024" is accepted as 24.
            if (! readWholeNumber (value, bits) || (bits != 16 && bits != 24 && bits != 32))
                return juce::Result::fail ("--bits needs 16, 24 or 32, not \"" + value + "\"");

            options.bitDepth = bits;
        }
        else if (option == "--report")
        {
            if (value.isEmpty())
                return juce::Result::fail ("--report needs a file name");

            options.report = workingFolder.getChildFile (value);

            if (! options.report.hasFileExtension ("png"))
                return juce::Result::fail ("--report writes a PNG picture; give it a .png name");
        }
        else
        {
            return juce::Result::fail ("unknown option " + option);
        }
    }

    // Positional arguments are resolved only after every option has been read, so inputs and
    // options can appear in any order. A folder stays a single entry here.
    for (const auto& path : positional)
    {
        // An empty argument or "-" (which would stand for standard input) is refused.
        if (path.isEmpty() || path == "-")
            return juce::Result::fail ("\"" + path + "\" is not a file name");

        options.inputs.add (workingFolder.getChildFile (path));
    }

    if (options.outputFile != juce::File() && options.outputFolder != juce::File())
        return juce::Result::fail ("-o names one output file and --out-dir a folder for all; give one of them");

    // The count is of named inputs, so a single folder counts as one, whatever it holds.
    if (options.outputFile != juce::File() && options.inputs.size() > 1)
        return juce::Result::fail ("-o names one output file, but there are " + juce::String (options.inputs.size()) +
                                   " inputs (use --out-dir)");

    if (options.report != juce::File() && options.inputs.size() > 1)
        return juce::Result::fail ("--report draws one render, but there are " + juce::String (options.inputs.size()) +
                                   " inputs");

    // The report is checked against -o only. The default output name is derived later, so it is
    // not compared here.
    if (options.outputFile != juce::File() && options.outputFile == options.report)
        return juce::Result::fail ("the output and the report are the same file");

    // When jsonFile matches both the output and the report, the message names the report.
    if (options.jsonFile != juce::File() &&
        (options.jsonFile == options.outputFile || options.jsonFile == options.report))
        return juce::Result::fail ("--json would overwrite the " +
                                   juce::String (options.jsonFile == options.report ? "report" : "output"));

    return juce::Result::ok();
}

juce::String RenderOptions::usage()
{
    return "usage: torvik-render [options] [input ...]\n"
           "\n"
           "Renders audio files through TORVIK offline, several at once. Without an input\n"
           "it renders a built-in demo (drums and a sustained tone) to torvik-demo.wav.\n"
           "\n"
           "  input                WAV or AIFF file, or a folder of them, to render\n"
           "  -o, --output FILE    file to write for a single input (.wav or .aiff);\n"
           "                       default: the input's name with -torvik added,\n"
           "                       beside the input\n"
           "  --out-dir DIR        write every output into DIR under its input's name\n"
           "  -j, --jobs N         renders at once (default: one per core)\n"
           "  --json FILE|-        write the summary as JSON (-: standard output)\n"
           "  --preset NAME|FILE   load a preset before rendering\n"
           "  --set NAME=VALUE     set a host parameter by name, the value in its own\n"
           "                       units (\"--set 'threshold=-20 dB'\"); switches also\n"
           "                       take on/off, true/false, yes/no, 1/0; may be repeated\n"
           "  --oversampling N     offline oversampling ratio (1, 2, 4, ... 64)\n"
           "  --block N            block size in frames (default 512)\n"
           "  --bits 16|24|32      output sample format (32: float WAV); default: as\n"
           "                       the input, or 24\n"
           "  --report FILE.png    draw input, output and gain reduction into a picture\n"
           "                       (single input)\n"
           "  --progress           always show the progress bar (default: on a terminal)\n"
           "  --no-progress        never show it\n"
           "  --list-presets       list the factory and user presets and exit\n"
           "  --list-parameters    list the host parameters and exit\n"
           "  --version            show the version and exit\n"
           "  -h, --help           show this text\n"
           "\n"
           "The output is time-aligned with the input and as long as it; an existing\n"
           "output is replaced only when its render succeeds. The exit status is 0 when\n"
           "every file rendered, 1 when any failed and 2 for bad arguments.\n"
           "\n"
           "TORVIK_DATA_DIR names a product data folder to use first, TORVIK_USER_DIR\n"
           "the user settings folder. More in the manual page torvik-render(1).\n";
}
