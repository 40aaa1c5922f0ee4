#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One run's settings, as read from the command line.

        torvik-render [options] [input ...]

    Every argument that is not an option is an input: a file or a folder.
    Options take their value as the next argument or after '=' ("--block 256"
    or "--block=256"); "--" ends the options.

    The same struct describes one render (RenderJob): the batch gives every
    job a copy with `input` and `output` filled in. */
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
    /** More parallel renders than this would only cost memory. */
    static constexpr int maximumJobs = 256;

    /** What the command does besides rendering. */
    enum class Action
    {
        render,
        help,
        version,
        listPresets,
        listParameters
    };

    /** The inputs as named, files or folders; none: the built-in demo. */
    juce::Array<juce::File> inputs;
    /** The file one job reads (none: the demo) and the file it writes. */
    juce::File input, output;
    /** Given with -o (one input only). When neither this nor outputFolder
        is given, each output is "<input name>-torvik.<extension>" beside
        its input, or "torvik-demo.wav" in the working folder for the demo. */
    juce::File outputFile;
    /** --out-dir: every output goes here under its input's file name. */
    juce::File outputFolder;
    /** Renders at once; 0: one per core. */
    int jobs = 0;
    /** --json: the summary as JSON into this file, or to standard output. */
    juce::File jsonFile;
    bool jsonToStandardOutput = false;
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
    Action action = Action::render;

    /** Reads the arguments (without the program name); relative paths are
        taken from workingFolder. Fails with a one-line message naming the
        offending argument. */
    static juce::Result parse (const juce::StringArray& arguments, const juce::File& workingFolder,
                               RenderOptions& options);

    /** The option summary printed by --help. */
    static juce::String usage();
};
