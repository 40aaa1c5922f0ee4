#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One render's settings, as read from the command line.

        torvik-render [options] [input [output]]

    Options take their value as the next argument or after '=' ("--block 256"
    or "--block=256"); "--" ends the options. */
struct RenderOptions
{
    /** A host parameter set by name, its value as typed in the parameter's
        own units ("threshold=-20 dB"). */
    struct ParameterSetting
    {
        juce::String name, value;
    };

    enum class ProgressBar
    {
        whenTerminal,
        always,
        never
    };

    /** Biggest block the renderer asks for: 65536 frames is far beyond any
        host's block size and keeps buffers small. */
    static constexpr int maximumBlockSize = 65536;
    /** Highest oversampling ratio that is even passed on to the processor. */
    static constexpr int maximumOversampling = 64;
    static constexpr int defaultBlockSize = 512;

    /** No file: render the built-in demo signal. */
    juce::File input;
    /** Defaults to "<input name>-torvik.<extension>" beside the input, or
        "torvik-demo.wav" in the working folder for the demo. */
    juce::File output;
    juce::String preset;
    std::vector<ParameterSetting> settings;
    /** 0: leave the processor's own offline ratio. */
    int oversampling = 0;
    int blockSize = defaultBlockSize;
    /** 0: the input's bit depth when the output format has it, else 24. */
    int bitDepth = 0;
    /** No file: no report. */
    juce::File report;
    ProgressBar progress = ProgressBar::whenTerminal;
    bool showHelp = false;

    /** Reads the arguments (without the program name); relative paths are
        taken from workingFolder. Fails with a one-line message naming the
        offending argument. */
    static juce::Result parse (const juce::StringArray& arguments, const juce::File& workingFolder,
                               RenderOptions& options);

    /** The option summary printed by --help. */
    static juce::String usage();
};
