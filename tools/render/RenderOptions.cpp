#include "RenderOptions.h"

namespace
{
/** Strict whole number: digits only, no sign, no spaces, at most 9 digits so
    that it fits an int. */
bool readWholeNumber (const juce::String& text, int& number)
{
    if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
        return false;

    number = text.getIntValue();
    return true;
}

juce::Result readRange (const juce::String& option, const juce::String& text, int low, int high, int& number)
{
    int value = 0;

    if (! readWholeNumber (text, value) || value < low || value > high)
        return juce::Result::fail (option + " needs a whole number from " + juce::String (low) + " to " +
                                   juce::String (high) + ", not \"" + text + "\"");

    number = value;
    return juce::Result::ok();
}

bool takesValue (const juce::String& option)
{
    return option == "--output" || option == "-o" || option == "--preset" || option == "--set" ||
           option == "--oversampling" || option == "--block" || option == "--bits" || option == "--report";
}
} // namespace

juce::Result RenderOptions::parse (const juce::StringArray& arguments, const juce::File& workingFolder,
                                   RenderOptions& options)
{
    options = {};
    juce::StringArray positional;
    bool outputGiven = false, optionsEnded = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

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

                value = arguments[++i];
            }
        }
        else if (hasValue)
        {
            return juce::Result::fail (option + " takes no value");
        }

        if (option == "--help" || option == "-h")
        {
            options.showHelp = true;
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

            options.output = workingFolder.getChildFile (value);
            outputGiven = true;
        }
        else if (option == "--preset")
        {
            if (value.trim().isEmpty())
                return juce::Result::fail ("--preset needs a preset name or file");

            // A preset file is passed on by its full path; anything else is
            // a name for the processor to look up.
            const auto file = workingFolder.getChildFile (value);
            options.preset = file.existsAsFile() ? file.getFullPathName() : value;
        }
        else if (option == "--set")
        {
            const auto name = value.upToFirstOccurrenceOf ("=", false, false).trim();

            if (! value.containsChar ('=') || name.isEmpty())
                return juce::Result::fail ("--set needs name=value, not \"" + value + "\"");

            options.settings.push_back ({ name, value.fromFirstOccurrenceOf ("=", false, false).trim() });
        }
        else if (option == "--oversampling")
        {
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

    if (positional.size() > 2)
        return juce::Result::fail ("unexpected argument \"" + positional[2] + "\"");

    if (positional.size() == 2 && outputGiven)
        return juce::Result::fail ("the output is given twice (\"" + positional[1] + "\" and --output)");

    for (const auto& path : positional)
        if (path.isEmpty() || path == "-")
            return juce::Result::fail ("\"" + path + "\" is not a file name");

    if (positional.size() >= 1)
        options.input = workingFolder.getChildFile (positional[0]);

    if (positional.size() == 2)
        options.output = workingFolder.getChildFile (positional[1]);

    if (options.output == juce::File())
    {
        if (options.input == juce::File())
            options.output = workingFolder.getChildFile ("torvik-demo.wav");
        else
            options.output = options.input.getSiblingFile (options.input.getFileNameWithoutExtension() + "-torvik" +
                                                           options.input.getFileExtension());
    }

    if (options.output == options.report)
        return juce::Result::fail ("the output and the report are the same file");

    return juce::Result::ok();
}

juce::String RenderOptions::usage()
{
    return "usage: torvik-render [options] [input [output]]\n"
           "\n"
           "Renders an audio file through TORVIK offline. Without an input it renders a\n"
           "built-in demo (drums and a sustained tone) to torvik-demo.wav.\n"
           "\n"
           "  input                WAV or AIFF file to render\n"
           "  output, -o FILE      file to write (.wav or .aiff); default: the input's\n"
           "                       name with -torvik added, beside the input\n"
           "  --preset NAME|FILE   load a preset before rendering\n"
           "  --set NAME=VALUE     set a host parameter by name, the value in its own\n"
           "                       units (\"--set 'threshold=-20 dB'\"); may be repeated\n"
           "  --oversampling N     offline oversampling ratio (1, 2, 4, ...)\n"
           "  --block N            block size in frames (default 512)\n"
           "  --bits 16|24|32      output sample format (32: float WAV); default: as\n"
           "                       the input, or 24\n"
           "  --report FILE.png    draw input, output and gain reduction into a picture\n"
           "  --progress           always show the progress bar (default: on a terminal)\n"
           "  --no-progress        never show it\n"
           "  -h, --help           show this text\n"
           "\n"
           "The output is time-aligned with the input and as long as it; an existing\n"
           "output is replaced only when the render succeeds.\n";
}
