/*
 * Runs the torvik-render command. It parses options, answers help, version and the two listings
 * directly, and for a render plans a batch and runs it while a progress bar is drawn on stderr.
 * Afterwards it prints either a one-file summary or a per-file table, and optionally JSON. Exit
 * codes separate argument errors (badArguments) from failed renders, listings or writes
 * (renderFailed). ProgressBar and BatchObserver share one stderr line; the observer is called on
 * the thread that runs RenderBatch::run, so the bar is written from one thread only.
 */
#include "RenderCommand.h"

#include "RenderBatch.h"
#include "RenderJson.h"

#include "params/ValueText.h"

#include <iomanip>
#include <ostream>

namespace
{
constexpr const char* programName = "torvik-render";

// Silence gives a non-finite level, printed as "-inf" instead of a number; finite values get one
// decimal.
juce::String dbText (double dB) { return std::isfinite (dB) ? ValueText::format (dB, 1) : juce::String ("-inf"); }

/** A bar on one terminal line, redrawn in place with a carriage return
    whenever the whole percentage changes. */
class ProgressBar
{
public:
    ProgressBar (std::ostream& s, bool isShown) : stream (s), shown (isShown) {}

    /** `files` is appended to the bar ("3/8 files"), when not empty. */
    void update (double fraction, const juce::String& files = {})
    {
        // For example, fraction 0.437 gives 43%, which fills 43 * 40 / 100 = 17 of the 40 cells.
        const auto percent = juce::jlimit (0, 100, (int) (fraction * 100.0));

        // Progress arrives about every 100 ms; redrawing only when the percentage or the files
        // text changes keeps the output quiet.
        if (! shown || (percent == lastPercent && files == lastFiles))
            return;

        lastPercent = percent;
        lastFiles = files;
        constexpr int width = 40;
        const auto filled = percent * width / 100;

        // The leading carriage return draws over the previous bar on the same terminal line.
        stream << "\rrendering [" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '.')
               << "] " << std::setw (3) << percent << "%" << (files.isNotEmpty() ? "  " + files : juce::String())
               << std::flush;
    }

    /** Prints a line of its own above the bar, which is drawn again at the
        next update. */
    void printAbove (const juce::String& line)
    {
        if (shown && lastPercent >= 0)
            stream << "\r\x1b[K";

        stream << line << "\n" << std::flush;
        // Forces the next update to redraw the bar below the new line even if the percentage has
        // not changed.
        lastPercent = -1;
    }

    bool isShown() const noexcept { return shown; }

    /** Ends the bar's line, so that whatever follows starts on its own. */
    void finish()
    {
        if (shown && lastPercent >= 0)
            stream << "\n" << std::flush;

        lastPercent = -1;
    }

private:
    std::ostream& stream;
    const bool shown;
    // -1 means no bar is currently drawn on the line.
    int lastPercent = -1;
    juce::String lastFiles;
};

void printSummary (std::ostream& out, const RenderSummary& s)
{
    // For example, 64 samples of latency at 48000 Hz is about 1.33 ms.
    const auto ms = 1000.0 * s.latencySamples / s.sampleRate;
    const auto seconds = (double) s.numFrames / s.sampleRate;

    out << "input    " << s.inputName << " (" << ValueText::format (seconds, 2) << " s, "
        << juce::String (s.sampleRate, 0) << " Hz, " << s.numChannels << " ch)\n";
    out << "output   " << s.output.getFullPathName() << " (" << s.formatName << ", " << s.bitDepth << "-bit"
        << (s.bitDepth == 32 ? " float" : "") << ")\n";

    if (s.preset.isNotEmpty())
        out << "preset   " << s.preset << "\n";

    for (const auto& setting : s.settings)
        out << "set      " << setting << "\n";

    if (s.oversampling > 0)
        out << "offline oversampling x" << s.oversampling << "\n";

    out << "latency  " << s.latencySamples << " samples (" << ValueText::format (ms, 2)
        << " ms), compensated: output aligned with the input\n";
    out << "level    in  peak " << dbText (s.in.peakDbfs()) << " dBFS, RMS " << dbText (s.in.rmsDbfs()) << " dBFS\n";
    out << "         out peak " << dbText (s.out.peakDbfs()) << " dBFS, RMS " << dbText (s.out.rmsDbfs()) << " dBFS\n";

    // Peaks above full scale survive only in 32-bit float files, so the warning is printed only
    // for other depths.
    if (s.out.peak > 1.0f && s.bitDepth != 32)
        out << "         the output clips in a " << s.bitDepth << "-bit file; use --bits 32 to keep the overs\n";

    out << "gain reduction  "
        << (s.maxGainReductionDb.has_value() ? "max " + dbText (*s.maxGainReductionDb) + " dB"
                                             : juce::String ("not metered"))
        << "\n";

    if (s.report != juce::File())
        out << "report   " << s.report.getFullPathName() << "\n";

    out << "rendered " << ValueText::format (seconds, 2) << " s of audio in " << ValueText::format (s.renderSeconds, 2)
        << " s (block " << s.blockSize << ")\n";
}
} // namespace

int RenderCommand::run (const juce::StringArray& arguments, const RenderHooks& hooks, Terminal terminal,
                        const std::function<bool()>& cancelled)
{
    // Uses the current working directory to resolve relative paths and to shorten displayed names.
    return run (arguments, juce::File::getCurrentWorkingDirectory(), hooks, terminal, cancelled);
}

namespace
{
juce::String padded (const juce::String& text, int width, bool right = false)
{
    // A text longer than the width gets no padding rather than being cut.
    const auto gap = juce::String::repeatedString (" ", juce::jmax (0, width - text.length()));
    return right ? gap + text : text + gap;
}

/** Prints rows as columns, each as wide as its widest cell; the columns
    listed in rightAligned are numbers. */
void printColumns (std::ostream& out, const std::vector<juce::StringArray>& rows,
                   const juce::Array<int>& rightAligned = {})
{
    std::vector<int> widths;

    for (const auto& row : rows)
        for (int c = 0; c < row.size(); ++c)
        {
            // Rows may have different lengths; widths grows to the longest row.
            if ((size_t) c >= widths.size())
                widths.push_back (0);

            widths[(size_t) c] = juce::jmax (widths[(size_t) c], row[c].length());
        }

    for (const auto& row : rows)
    {
        juce::String line;

        for (int c = 0; c < row.size(); ++c)
            line << (c > 0 ? "  " : "") << padded (row[c], widths[(size_t) c], rightAligned.contains (c));

        // trimEnd drops the padding of the last column, so lines carry no trailing spaces.
        out << line.trimEnd() << "\n";
    }
}

juce::String displayName (const juce::File& input, const juce::File& workingFolder)
{
    if (input == juce::File())
        return "demo signal";

    // Inside the working folder the relative path is shown, so table rows stay short.
    return input.isAChildOf (workingFolder) ? input.getRelativePathFrom (workingFolder) : input.getFullPathName();
}

/** The table printed after a batch: one row per file, then a total line. */
void printTable (std::ostream& out, const std::vector<RenderBatch::Outcome>& outcomes, const juce::File& workingFolder,
                 int jobs, double seconds)
{
    std::vector<juce::StringArray> rows;
    // The header row also counts toward each column's width.
    rows.push_back ({ "file", "in peak", "in RMS", "out peak", "out RMS", "max GR", "time", "status" });
    int failed = 0;

    for (const auto& o : outcomes)
    {
        const auto& s = o.summary;
        const auto name = displayName (o.input, workingFolder);

        if (o.result.failed())
        {
            ++failed;
            // A failed file leaves its level cells blank but still shows its time.
            rows.push_back ({ name, "", "", "", "", "", ValueText::format (o.seconds, 2) + " s", "failed" });
            continue;
        }

        rows.push_back ({ name, dbText (s.in.peakDbfs()), dbText (s.in.rmsDbfs()), dbText (s.out.peakDbfs()),
                          dbText (s.out.rmsDbfs()),
                          s.maxGainReductionDb.has_value() ? dbText (*s.maxGainReductionDb) : juce::String ("-"),
                          ValueText::format (o.seconds, 2) + " s", "ok" });
    }

    // Columns 1 to 6 hold levels, gain reduction and time, so they are right-aligned; the file
    // name and status stay left-aligned.
    printColumns (out, rows, { 1, 2, 3, 4, 5, 6 });
    out << "levels in dBFS, gain reduction in dB; " << (int) outcomes.size() - failed << " of " << (int) outcomes.size()
        << " files rendered in " << ValueText::format (seconds, 2) << " s with " << jobs
        << (jobs == 1 ? " job" : " jobs") << (failed > 0 ? ", " + juce::String (failed) + " failed" : juce::String())
        << "\n";
}

/** The progress bar and the per-file lines of a batch. */
class BatchObserver : public RenderBatch::Observer
{
public:
    BatchObserver (ProgressBar& b, const juce::File& folder, bool isBatch) :
        bar (b), workingFolder (folder), batch (isBatch)
    {
    }

    void progress (double fraction, int filesDone, int filesTotal) override
    {
        // A single render shows the bar without the "n/m files" suffix.
        bar.update (fraction,
                    batch ? juce::String (filesDone) + "/" + juce::String (filesTotal) + " files" : juce::String());
    }

    void finished (const RenderBatch::Outcome& outcome, int, int) override
    {
        // A single render's result is printed after the run as a full summary or error, so nothing
        // is printed here.
        if (! batch)
            return;

        const auto name = displayName (outcome.input, workingFolder);

        // Errors are always told, one line each; successes only beside the
        // bar.
        if (outcome.result.failed())
            bar.printAbove (juce::String (programName) + ": " + name + ": " + oneLine (outcome.result));
        else if (bar.isShown())
            bar.printAbove ("done     " + name + " (" + ValueText::format (outcome.seconds, 2) + " s)");
    }

    static juce::String oneLine (const juce::Result& result)
    {
        // Multi-line errors are flattened so that each failed file takes exactly one line above
        // the bar.
        return result.getErrorMessage().replaceCharacters ("\r\n", "  ");
    }

private:
    ProgressBar& bar;
    const juce::File workingFolder;
    const bool batch;
};

/** A processor made for a listing, set up as for a render. */
std::unique_ptr<juce::AudioProcessor> makeProcessor (const RenderHooks& hooks, juce::String& error)
{
    std::unique_ptr<juce::AudioProcessor> processor;

    if (hooks.createProcessor)
        processor = hooks.createProcessor();

    // Null when the hook is missing or returns nothing.
    if (processor == nullptr)
        error = "the processor could not be created";
    else
        processor->setNonRealtime (true);

    return processor;
}

int listPresets (const RenderHooks& hooks, RenderCommand::Terminal terminal)
{
    juce::String error;
    auto processor = makeProcessor (hooks, error);

    // A processor can exist without a preset hook; both cases end in the same error path.
    if (processor != nullptr && ! hooks.listPresets)
        error = "this processor has no presets";

    if (error.isNotEmpty())
    {
        terminal.err << programName << ": " << error << "\n";
        return RenderCommand::renderFailed;
    }

    std::vector<juce::StringArray> rows;

    for (const auto& preset : hooks.listPresets (*processor))
        rows.push_back ({ preset.menuPath, preset.file.getFullPathName() });

    // With no rows, printColumns prints nothing, so this line is the only output.
    if (rows.empty())
        terminal.out << "no presets\n";

    printColumns (terminal.out, rows);
    return RenderCommand::success;
}

int listParameters (const RenderHooks& hooks, RenderCommand::Terminal terminal)
{
    juce::String error;
    auto processor = makeProcessor (hooks, error);

    if (processor == nullptr)
    {
        terminal.err << programName << ": " << error << "\n";
        return RenderCommand::renderFailed;
    }

    const auto withLabel = [] (juce::AudioProcessorParameter& p, const juce::String& text)
    {
        const auto label = p.getLabel();
        // For example, "3.0 dB" with label "dB" is left as is, while "3.0" becomes "3.0 dB".
        return label.isNotEmpty() && ! text.endsWithIgnoreCase (label) ? text + " " + label : text;
    };

    // The values as the processor starts, read before any is moved.
    const auto parameters = processor->getParameters();
    juce::StringArray current;

    for (auto* p : parameters)
        current.add (withLabel (*p, p->getCurrentValueAsText()));

    std::vector<juce::StringArray> rows;
    rows.push_back ({ "name", "range", "default", "value" });

    // A parameter formats its own value, so the ends and the default are
    // read by moving this throw-away instance's parameter there and back.
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto& p = *parameters[i];
        // Saved so the parameter can be put back after its ends and default are formatted.
        const auto original = p.getValue();
        const auto textAt = [&] (float x)
        {
            p.setValue (x);
            return withLabel (p, p.getCurrentValueAsText());
        };

        juce::StringArray options;
        // The hook's list takes precedence over the parameter's own value strings.
        if (hooks.valueOptions)
            options = hooks.valueOptions (*processor, i);
        else if (p.isDiscrete() || p.isBoolean())
            options = p.getAllValueStrings();

        // A continuous parameter shows its texts at normalised 0 and 1; a discrete one lists every
        // choice.
        const auto range = options.isEmpty() ? textAt (0.0f) + " .. " + textAt (1.0f) : options.joinIntoString (" | ");
        const auto defaultText = textAt (p.getDefaultValue());
        // Restored before the next parameter, so later rows are not affected by this one.
        p.setValue (original);

        // 1024 is the longest name length requested.
        rows.push_back ({ p.getName (1024), range, defaultText, current[i] });
    }

    printColumns (terminal.out, rows);
    return RenderCommand::success;
}
} // namespace

int RenderCommand::run (const juce::StringArray& arguments, const juce::File& workingFolder, const RenderHooks& hooks,
                        Terminal terminal, const std::function<bool()>& cancelled)
{
    RenderOptions options;

    // Parse errors point to --help and exit with badArguments before anything is created.
    if (auto r = RenderOptions::parse (arguments, workingFolder, options); r.failed())
    {
        terminal.err << programName << ": " << r.getErrorMessage() << " (see --help)\n";
        return badArguments;
    }

    switch (options.action)
    {
        case RenderOptions::Action::help:
            terminal.out << RenderOptions::usage();
            return success;

        case RenderOptions::Action::version:
            terminal.out << programName << " " << TORVIK_VERSION << " (" << juce::SystemStats::getJUCEVersion()
                         << ")\n";
            return success;

        case RenderOptions::Action::listPresets:
            return listPresets (hooks, terminal);

        case RenderOptions::Action::listParameters:
            return listParameters (hooks, terminal);

        case RenderOptions::Action::render:
            break;
    }

    std::vector<RenderBatch::Job> jobs;
    bool planBadArguments = false;

    if (auto r = RenderBatch::plan (options, workingFolder, jobs, planBadArguments); r.failed())
    {
        // The plan tells whether its failure was in the arguments, which decides both the --help
        // hint and the exit code.
        terminal.err << programName << ": " << r.getErrorMessage() << (planBadArguments ? " (see --help)" : "") << "\n";
        return planBadArguments ? badArguments : renderFailed;
    }

    // One named file (or the demo) gets the full summary; anything more,
    // or a folder, the table.
    const auto isBatch = jobs.size() != 1 || std::any_of (options.inputs.begin(), options.inputs.end(),
                                                          [] (const juce::File& input) { return input.isDirectory(); });
    // Either --jobs or the CPU count, but never more than the number of files: 16 CPUs and 3 files
    // give 3. The same value is reported as "jobs" in the table and the JSON.
    const auto threads = juce::jmin (options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus(),
                                     juce::jmax (1, (int) jobs.size()));

    // With the JSON on standard output, everything else goes to stderr so
    // that a script can read stdout as it stands.
    auto& summaryStream = options.jsonToStandardOutput ? terminal.err : terminal.out;

    // With whenTerminal, the bar is drawn only if stderr is a terminal, so redirected logs get no
    // carriage-return noise.
    const auto showBar = options.progress == RenderOptions::ProgressBar::always ||
                         (options.progress == RenderOptions::ProgressBar::whenTerminal && terminal.errIsTerminal);
    ProgressBar bar (terminal.err, showBar);
    BatchObserver observer (bar, workingFolder, isBatch);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto outcomes = RenderBatch::run (jobs, hooks, threads, cancelled, &observer);
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

    // Ends the bar's line first, so the summary or table starts on a line of its own.
    bar.finish();

    // Computed over all outcomes, so a single failure in a batch still makes the exit code
    // renderFailed.
    const auto anyFailed = std::any_of (outcomes.begin(), outcomes.end(),
                                        [] (const RenderBatch::Outcome& o) { return o.result.failed(); });

    if (! isBatch)
    {
        // When the run is not a batch there is exactly one job, so front() exists.
        if (outcomes.front().result.failed())
            terminal.err << programName << ": " << BatchObserver::oneLine (outcomes.front().result) << "\n";
        else
            printSummary (summaryStream, outcomes.front().summary);
    }
    else
    {
        // The table counts failures itself; each error message was already printed above the bar
        // as the file finished.
        printTable (summaryStream, outcomes, workingFolder, threads, seconds);
    }

    // The JSON is written even when some renders failed.
    if (options.jsonToStandardOutput || options.jsonFile != juce::File())
    {
        const auto text = RenderJson::toText (RenderJson::make (outcomes, options, threads, seconds));

        if (options.jsonToStandardOutput)
        {
            // Standard output holds only the JSON here; summaries and errors went to stderr.
            terminal.out << text << std::flush;
        }
        else if (! options.jsonFile.replaceWithText (text))
        {
            terminal.err << programName << ": cannot write " << options.jsonFile.getFullPathName() << "\n";
            // A JSON file that cannot be written makes the command fail even if every render
            // succeeded.
            return renderFailed;
        }
    }

    return anyFailed ? renderFailed : success;
}
