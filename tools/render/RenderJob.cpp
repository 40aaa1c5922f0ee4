#include "RenderJob.h"

#include "DemoSignal.h"
#include "RenderReport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
/** Where the audio comes from: a file through its reader, or the demo. */
class Source
{
public:
    virtual ~Source() = default;

    /** Reads frames [start, start + frames) into the first numChannels
        channels; frames beyond the end read as silence. */
    virtual bool read (float* const* channels, juce::int64 start, int frames) = 0;

    juce::String name;
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 numFrames = 0;
    int bitDepth = 24;
};

class FileSource : public Source
{
public:
    explicit FileSource (std::unique_ptr<juce::AudioFormatReader> r) : reader (std::move (r))
    {
        numChannels = (int) reader->numChannels;
        sampleRate = reader->sampleRate;
        numFrames = reader->lengthInSamples;
        bitDepth = (int) reader->bitsPerSample;
    }

    bool read (float* const* channels, juce::int64 start, int frames) override
    {
        return reader->read (channels, numChannels, start, frames);
    }

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
};

class DemoSource : public Source
{
public:
    DemoSource() : buffer (DemoSignal::make())
    {
        name = "demo signal";
        numChannels = buffer.getNumChannels();
        sampleRate = DemoSignal::sampleRate;
        numFrames = buffer.getNumSamples();
        bitDepth = 24;
    }

    bool read (float* const* channels, juce::int64 start, int frames) override
    {
        const auto available = (int) juce::jlimit<juce::int64> (0, frames, numFrames - start);

        for (int c = 0; c < numChannels; ++c)
        {
            if (available > 0)
                juce::FloatVectorOperations::copy (channels[c], buffer.getReadPointer (c, (int) start), available);

            juce::FloatVectorOperations::clear (channels[c] + available, frames - available);
        }

        return true;
    }

private:
    juce::AudioBuffer<float> buffer;
};

juce::Result openSource (juce::AudioFormatManager& formats, const juce::File& file, std::unique_ptr<Source>& source)
{
    if (file == juce::File())
    {
        source = std::make_unique<DemoSource>();
        return juce::Result::ok();
    }

    const auto path = file.getFullPathName();

    if (file.isDirectory())
        return juce::Result::fail ("the input is a folder: " + path);

    if (! file.existsAsFile())
        return juce::Result::fail ("input file not found: " + path);

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return juce::Result::fail ("cannot read audio from " + path + " (not a readable " +
                                   formats.getWildcardForAllFormats() + " file)");

    if (reader->numChannels == 0 || reader->lengthInSamples <= 0 || ! (reader->sampleRate > 0.0))
        return juce::Result::fail ("the input holds no audio: " + path);

    source = std::make_unique<FileSource> (std::move (reader));
    source->name = file.getFileName();
    return juce::Result::ok();
}

/** The processor's main input and output get the file's channel count;
    further buses (side chains) are switched off. */
juce::Result setLayout (juce::AudioProcessor& processor, int numChannels)
{
    if (processor.getBusCount (true) == 0 || processor.getBusCount (false) == 0)
        return juce::Result::fail ("the processor has no audio input or output");

    auto layout = processor.getBusesLayout();
    const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);

    for (auto* buses : { &layout.inputBuses, &layout.outputBuses })
        for (int i = 0; i < buses->size(); ++i)
            buses->getReference (i) = i == 0 ? set : juce::AudioChannelSet::disabled();

    if (! processor.setBusesLayout (layout))
        return juce::Result::fail ("the processor does not take " + juce::String (numChannels) + "-channel audio");

    return juce::Result::ok();
}

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
{
    juce::AudioProcessorParameter* caseless = nullptr;
    int caselessMatches = 0;

    for (auto* parameter : processor.getParameters())
    {
        const auto candidate = parameter->getName (1024);

        if (candidate == name)
            return parameter;

        if (candidate.equalsIgnoreCase (name))
        {
            caseless = parameter;
            ++caselessMatches;
        }
    }

    return caselessMatches == 1 ? caseless : nullptr;
}

bool startsWithNumber (const juce::String& text)
{
    auto p = text.trimStart().getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    if (*p == '.')
        ++p;

    return juce::CharacterFunctions::isDigit (*p);
}

/** The words a switch takes besides its own texts: index 0 for the "off"
    side, 1 for the "on" side; -1 for any other text. */
int switchSide (const juce::String& text)
{
    static const juce::StringArray offWords { "off", "false", "no", "0", "bypassed", "bypass", "disabled", "disable" };
    static const juce::StringArray onWords { "on", "true", "yes", "1", "enabled", "enable" };

    const auto word = text.trim().toLowerCase();
    return offWords.contains (word) ? 0 : onWords.contains (word) ? 1 : -1;
}

/** The texts of a parameter with a fixed list of values, or none. */
juce::StringArray valueOptionsOf (juce::AudioProcessor& processor, juce::AudioProcessorParameter& parameter,
                                  const RenderHooks& hooks)
{
    if (hooks.valueOptions)
        if (auto options = hooks.valueOptions (processor, parameter.getParameterIndex()); ! options.isEmpty())
            return options;

    constexpr int longestList = 64;

    if ((parameter.isDiscrete() || parameter.isBoolean()) && parameter.getNumSteps() <= longestList)
        return parameter.getAllValueStrings();

    return {};
}

/** A two-option parameter's value for one of the usual switch words, when
    its own two texts are an off/on pair ("bypassed"/"enabled", "off"/"on");
    empty otherwise. Its own texts are matched first, ignoring case. */
juce::String switchWordToOption (const juce::StringArray& options, const juce::String& text)
{
    for (const auto& option : options)
        if (option.equalsIgnoreCase (text))
            return option;

    if (options.size() != 2)
        return {};

    const auto first = switchSide (options[0]), second = switchSide (options[1]), wanted = switchSide (text);

    if (wanted < 0 || first < 0 || second < 0 || first == second)
        return {};

    return wanted == first ? options[0] : options[1];
}

/** Sets one parameter from text in its own units. A number (with or without
    a unit) goes to the parameter's own reader. Anything else must name one
    of its values, and is only accepted when the parameter, once set, shows
    exactly that text: readers answer unreadable words with some value
    rather than an error, so the read-back is the only generic check.

    The usual switch words are translated here, for the command line only:
    the parameters' own readers (and so the editor) keep their texts. */
juce::Result applySetting (juce::AudioProcessor& processor, const RenderOptions::ParameterSetting& setting,
                           const RenderHooks& hooks, RenderSummary::Setting& applied)
{
    auto* parameter = findParameter (processor, setting.name);

    if (parameter == nullptr)
    {
        juce::StringArray names;
        for (auto* p : processor.getParameters())
            names.add ("\"" + p->getName (1024) + "\"");

        return juce::Result::fail ("unknown parameter \"" + setting.name + "\" (the parameters are " +
                                   (names.isEmpty() ? juce::String ("none") : names.joinIntoString (", ")) + ")");
    }

    const auto name = parameter->getName (1024);
    const auto options = valueOptionsOf (processor, *parameter, hooks);
    const auto typed = setting.value.trim();
    auto text = typed;

    const auto invalid = [&]
    {
        juce::String message = "\"" + typed + "\" is not a value of parameter \"" + name + "\"";

        if (! options.isEmpty())
            message << " (its values are \"" << options.joinIntoString ("\", \"") << "\")";

        return juce::Result::fail (message);
    };

    if (text.isEmpty())
        return invalid();

    if (const auto option = switchWordToOption (options, text); option.isNotEmpty())
        text = option;

    const auto value = parameter->getValueForText (text);

    if (! std::isfinite (value))
        return invalid();

    parameter->setValue (juce::jlimit (0.0f, 1.0f, value));

    const auto shown = parameter->getCurrentValueAsText().trim();

    if (! startsWithNumber (text) && ! shown.equalsIgnoreCase (text))
        return invalid();

    const auto label = parameter->getLabel();
    applied = { name, shown + (label.isNotEmpty() && ! shown.endsWithIgnoreCase (label) ? " " + label : "") };
    return juce::Result::ok();
}

/** The job's processor, destroyed on the set-up thread whichever way the
    render ends. */
struct ProcessorHolder
{
    explicit ProcessorHolder (RenderJob::SetUpThread onSetUpThread) : onSetUp (std::move (onSetUpThread)) {}

    ~ProcessorHolder() { release(); }

    void release()
    {
        if (instance != nullptr)
            onSetUp ([this] { instance.reset(); });
    }

    juce::AudioProcessor* operator->() const noexcept { return instance.get(); }
    juce::AudioProcessor& operator*() const noexcept { return *instance; }

    const RenderJob::SetUpThread onSetUp;
    std::unique_ptr<juce::AudioProcessor> instance;
};

/** The index of the first non-finite sample in the given frames, or -1. */
int firstNonFinite (const float* const* channels, int numChannels, int start, int frames)
{
    for (int n = start; n < start + frames; ++n)
        for (int c = 0; c < numChannels; ++c)
            if (! std::isfinite (channels[c][n]))
                return n;

    return -1;
}

/** The output's format and sample size, and the folders the output and the
    report go to: everything about the output that needs no processor. */
juce::Result checkOutput (juce::AudioFormatManager& formats, const RenderOptions& options, const Source& source,
                          juce::AudioFormat*& format, int& bitDepth)
{
    const auto& outputFile = options.output;
    format = formats.findFormatForFileExtension (outputFile.getFileExtension());

    if (outputFile == juce::File() || format == nullptr)
        return juce::Result::fail ("cannot write \"" + outputFile.getFileExtension() + "\" files (use " +
                                   formats.getWildcardForAllFormats() + ")");

    const auto bitDepths = format->getPossibleBitDepths();
    bitDepth = options.bitDepth != 0 ? options.bitDepth : bitDepths.contains (source.bitDepth) ? source.bitDepth : 24;

    if (! bitDepths.contains (bitDepth))
        return juce::Result::fail (format->getFormatName() + " cannot hold " + juce::String (bitDepth) +
                                   "-bit samples");

    if (! outputFile.getParentDirectory().isDirectory())
        return juce::Result::fail ("the output folder does not exist: " +
                                   outputFile.getParentDirectory().getFullPathName());

    if (options.report != juce::File() && ! options.report.getParentDirectory().isDirectory())
        return juce::Result::fail ("the report folder does not exist: " +
                                   options.report.getParentDirectory().getFullPathName());

    return juce::Result::ok();
}

/** A writer of `format` into the temporary file that stands in for the output. */
juce::Result openWriter (juce::AudioFormat& format, const juce::TemporaryFile& temporaryOutput,
                         const juce::File& outputFile, double sampleRate, int numChannels, int bitDepth,
                         std::unique_ptr<juce::AudioFormatWriter>& writer)
{
    auto stream = temporaryOutput.getFile().createOutputStream();

    if (stream == nullptr)
        return juce::Result::fail ("cannot write into " + outputFile.getParentDirectory().getFullPathName());

    writer.reset (format.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bitDepth, {}, 0));

    if (writer == nullptr)
        return juce::Result::fail (format.getFormatName() + " cannot hold this audio (" + juce::String (numChannels) +
                                   " channels at " + juce::String (sampleRate, 0) + " Hz)");

    stream.release(); // the writer owns it now
    return juce::Result::ok();
}

/** The summary's figures of a finished render. */
void describeRender (RenderSummary& result, const RenderOptions& options, const Source& source,
                     const juce::AudioFormat& format, int bitDepth, int latency)
{
    result.inputName = source.name;
    result.input = options.input;
    result.outputName = options.output.getFileName();
    result.output = options.output;
    result.report = options.report;
    result.formatName = format.getFormatName();
    result.bitDepth = bitDepth;
    result.sampleRate = source.sampleRate;
    result.numChannels = source.numChannels;
    result.numFrames = source.numFrames;
    result.blockSize = options.blockSize;
    result.latencySamples = latency;
}

/** The streaming part of a render: the input read block by block through
    the prepared processor, its latency taken off the start and made up
    with silence at the end, the output checked, measured and written. */
class BlockStream
{
public:
    BlockStream (Source& s, juce::AudioProcessor& p, juce::AudioFormatWriter& w, RenderReport* r, const RenderHooks& h,
                 RenderSummary& summary, const juce::File& output, int blockFrames) :
        source (s),
        processor (p),
        writer (w),
        report (r),
        hooks (h),
        result (summary),
        outputFile (output),
        blockSize (blockFrames),
        reportedLatency (p.getLatencySamples()),
        latency (std::max (0, reportedLatency)),
        numChannels (s.numChannels),
        numFrames (s.numFrames),
        // The block buffer is as wide as the widest side of the processor;
        // the input is read into its first channels and the output taken
        // from them.
        ioChannels (std::max ({ numChannels, p.getTotalNumInputChannels(), p.getTotalNumOutputChannels() })),
        io (ioChannels, blockFrames),
        channels ((size_t) numChannels + 1, nullptr)
    {
    }

    int getLatency() const noexcept { return latency; }

    juce::Result run (const RenderJob::Progress& progress)
    {
        const auto totalFrames = numFrames + latency;

        for (juce::int64 position = 0; position < totalFrames;)
        {
            const auto frames = (int) std::min<juce::int64> (blockSize, totalFrames - position);

            if (auto r = processBlockAt (position, frames); r.failed())
                return r;

            position += frames;

            if (progress && ! progress ((double) position / (double) totalFrames))
                return juce::Result::fail ("render cancelled");
        }

        return juce::Result::ok();
    }

private:
    /** Reads, processes and writes the `frames` frames at `position`. */
    juce::Result processBlockAt (juce::int64 position, int frames)
    {
        if (auto r = readInput (position, frames); r.failed())
            return r;

        // A view of the first `frames` frames: a host's last block is short.
        juce::AudioBuffer<float> block (io.getArrayOfWritePointers(), ioChannels, frames);
        processor.processBlock (block, midi);
        midi.clear();

        // The alignment rests on the latency read after prepareToPlay; a
        // processor that changes it mid-render would shift the output.
        if (processor.getLatencySamples() != reportedLatency)
            return juce::Result::fail ("the processor changed its latency during the render (from " +
                                       juce::String (reportedLatency) + " to " +
                                       juce::String (processor.getLatencySamples()) + " samples)");

        readGainReduction (position, frames);
        return writeOutput (position, frames);
    }

    juce::Result readInput (juce::int64 position, int frames)
    {
        const auto inputFrames = (int) juce::jlimit<juce::int64> (0, frames, numFrames - position);

        io.clear();

        if (inputFrames <= 0)
            return juce::Result::ok();

        if (! source.read (io.getArrayOfWritePointers(), position, inputFrames))
            return juce::Result::fail ("reading the input failed at frame " + juce::String (position));

        result.in.add (io.getArrayOfReadPointers(), numChannels, 0, inputFrames);

        if (report != nullptr)
            report->addInput (io.getArrayOfReadPointers(), numChannels, position, 0, inputFrames);

        return juce::Result::ok();
    }

    void readGainReduction (juce::int64 position, int frames)
    {
        if (! hooks.readGainReduction)
            return;

        const auto reduction = hooks.readGainReduction (processor);

        if (! std::isfinite (reduction))
            return;

        result.maxGainReductionDb = std::max (result.maxGainReductionDb.value_or (0.0f), reduction);

        if (report != nullptr)
            report->addGainReduction (std::max<juce::int64> (0, position - latency), frames, reduction);
    }

    juce::Result writeOutput (juce::int64 position, int frames)
    {
        // Output frame k of this block belongs at position + k - latency;
        // the first `latency` frames of the whole render are dropped.
        const auto skip = (int) std::clamp<juce::int64> (latency - position, 0, frames);
        const auto outputStart = position + skip - latency;
        const auto outputFrames = (int) std::clamp<juce::int64> (numFrames - outputStart, 0, frames - skip);
        const auto* const* out = io.getArrayOfReadPointers();

        if (outputFrames <= 0)
            return juce::Result::ok();

        if (const auto bad = firstNonFinite (out, numChannels, skip, outputFrames); bad >= 0)
            return juce::Result::fail ("the processor produced a non-finite sample (NaN or infinity) at " +
                                       juce::String ((double) (outputStart + bad - skip) / source.sampleRate, 3) +
                                       " s");

        result.out.add (out, numChannels, skip, outputFrames);

        if (report != nullptr)
            report->addOutput (out, numChannels, outputStart, skip, outputFrames);

        // The writer wants the channels null-terminated.
        for (int c = 0; c < numChannels; ++c)
            channels[(size_t) c] = out[c] + skip;

        if (! writer.writeFromFloatArrays (channels.data(), numChannels, outputFrames))
            return juce::Result::fail ("writing " + outputFile.getFullPathName() + " failed");

        return juce::Result::ok();
    }

    Source& source;
    juce::AudioProcessor& processor;
    juce::AudioFormatWriter& writer;
    RenderReport* const report;
    const RenderHooks& hooks;
    RenderSummary& result;
    const juce::File& outputFile;
    const int blockSize, reportedLatency, latency, numChannels;
    const juce::int64 numFrames;
    const int ioChannels;
    juce::AudioBuffer<float> io;
    juce::MidiBuffer midi;
    std::vector<const float*> channels;
};
} // namespace

RenderJob::RenderJob (RenderOptions o, RenderHooks h) : options (std::move (o)), hooks (std::move (h)) {}

juce::Result RenderJob::setUpProcessor (std::unique_ptr<juce::AudioProcessor>& processor, int numChannels,
                                        RenderSummary& result) const
{
    if (! hooks.createProcessor)
        return juce::Result::fail ("no processor to render through");

    processor = hooks.createProcessor();

    if (processor == nullptr)
        return juce::Result::fail ("the processor could not be created");

    processor->setNonRealtime (true);

    if (auto r = setLayout (*processor, numChannels); r.failed())
        return r;

    if (options.preset.isNotEmpty())
    {
        if (! hooks.applyPreset)
            return juce::Result::fail ("this processor has no presets");

        if (auto r = hooks.applyPreset (*processor, options.preset); r.failed())
            return r;

        result.preset = options.preset;
    }

    for (const auto& setting : options.settings)
    {
        RenderSummary::Setting applied;

        if (auto r = applySetting (*processor, setting, hooks, applied); r.failed())
            return r;

        result.settings.add (applied.name + " = " + applied.value);
        result.settingValues.push_back (applied);
    }

    if (options.oversampling > 0)
    {
        if (! hooks.setOversampling)
            return juce::Result::fail ("this processor has no oversampling setting");

        if (! hooks.setOversampling (*processor, options.oversampling))
        {
            juce::String message = "oversampling x" + juce::String (options.oversampling) + " is not available";

            if (hooks.oversamplingRatios)
            {
                juce::StringArray ratios;
                for (auto ratio : hooks.oversamplingRatios (*processor))
                    ratios.add (juce::String (ratio));

                if (! ratios.isEmpty())
                    message << " (the ratios are " << ratios.joinIntoString (", ") << ")";
            }

            return juce::Result::fail (message);
        }

        result.oversampling = options.oversampling;
    }

    return juce::Result::ok();
}

juce::Result RenderJob::run (const Progress& progress, const SetUpThread& onSetUpThread)
{
    summary = {};
    RenderSummary result;
    const auto startTime = juce::Time::getMillisecondCounterHiRes();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // Input and output format first: they need no processor.
    std::unique_ptr<Source> source;

    if (auto r = openSource (formats, options.input, source); r.failed())
        return r;

    juce::AudioFormat* format = nullptr;
    int bitDepth = 0;

    if (auto r = checkOutput (formats, options, *source, format, bitDepth); r.failed())
        return r;

    // The processor: offline before anything else, so that it prepares its
    // offline path; then layout, preset, settings and ratio, all before
    // prepareToPlay, after which the latency is final. Made, set up and
    // destroyed on the set-up thread.
    auto onSetUp = onSetUpThread;

    if (! onSetUp)
        onSetUp = [] (const std::function<void()>& f) { f(); };

    ProcessorHolder processor (onSetUp);
    auto setUp = juce::Result::ok();

    onSetUp ([&] { setUp = setUpProcessor (processor.instance, source->numChannels, result); });

    if (setUp.failed())
        return setUp;

    processor->setRateAndBufferSizeDetails (source->sampleRate, options.blockSize);
    processor->prepareToPlay (source->sampleRate, options.blockSize);

    // The writer goes to a temporary file beside the output; the
    // temporary file deletes itself unless it is moved over the output.
    const auto& outputFile = options.output;
    juce::TemporaryFile temporaryOutput (outputFile, juce::TemporaryFile::useHiddenFile);
    std::unique_ptr<juce::AudioFormatWriter> writer;

    if (auto r = openWriter (*format, temporaryOutput, outputFile, source->sampleRate, source->numChannels, bitDepth,
                             writer);
        r.failed())
        return r;

    std::unique_ptr<RenderReport> report;
    if (options.report != juce::File())
        report = std::make_unique<RenderReport> (source->numFrames);

    BlockStream stream (*source, *processor, *writer, report.get(), hooks, result, outputFile, options.blockSize);

    if (auto r = stream.run (progress); r.failed())
        return r;

    processor->releaseResources();
    processor.release();

    // Completes the header and closes the file. Writers report no error
    // here (flush() is not offered by every format), so the file's size is
    // the check that everything reached the disk.
    writer.reset();

    const auto dataBytes = source->numFrames * source->numChannels * (bitDepth / 8);
    if (temporaryOutput.getFile().getSize() < dataBytes)
        return juce::Result::fail ("writing " + outputFile.getFullPathName() + " failed (disk full?)");

    describeRender (result, options, *source, *format, bitDepth, stream.getLatency());

    // The input may be the output: let go of it before the move.
    source.reset();

    if (auto r = replaceOutputs (result, report.get(), temporaryOutput); r.failed())
        return r;

    result.renderSeconds = (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0;
    summary = result;
    return juce::Result::ok();
}

juce::Result RenderJob::replaceOutputs (const RenderSummary& result, RenderReport* report,
                                        juce::TemporaryFile& temporaryOutput) const
{
    std::unique_ptr<juce::TemporaryFile> temporaryReport;

    if (report != nullptr)
    {
        temporaryReport = std::make_unique<juce::TemporaryFile> (options.report, juce::TemporaryFile::useHiddenFile);

        if (auto r = report->write (result, temporaryReport->getFile()); r.failed())
            return r;
    }

    if (! temporaryOutput.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace " + options.output.getFullPathName());

    if (temporaryReport != nullptr && ! temporaryReport->overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace " + options.report.getFullPathName());

    return juce::Result::ok();
}
