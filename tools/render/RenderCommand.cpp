#include "RenderCommand.h"

#include "RenderJob.h"

#include "params/ValueText.h"

#include <iomanip>
#include <ostream>

namespace
{
constexpr const char* programName = "torvik-render";

juce::String dbText (double dB) { return std::isfinite (dB) ? ValueText::format (dB, 1) : juce::String ("-inf"); }

/** A bar on one terminal line, redrawn in place with a carriage return
    whenever the whole percentage changes. */
class ProgressBar
{
public:
    ProgressBar (std::ostream& s, bool isShown) : stream (s), shown (isShown) {}

    void update (double fraction)
    {
        const auto percent = juce::jlimit (0, 100, (int) (fraction * 100.0));

        if (! shown || percent == lastPercent)
            return;

        lastPercent = percent;
        constexpr int width = 40;
        const auto filled = percent * width / 100;

        stream << "\rrendering [" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '.')
               << "] " << std::setw (3) << percent << "%" << std::flush;
    }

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
    int lastPercent = -1;
};

void printSummary (std::ostream& out, const RenderSummary& s)
{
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
    return run (arguments, juce::File::getCurrentWorkingDirectory(), hooks, terminal, cancelled);
}

int RenderCommand::run (const juce::StringArray& arguments, const juce::File& workingFolder, const RenderHooks& hooks,
                        Terminal terminal, const std::function<bool()>& cancelled)
{
    RenderOptions options;

    if (auto r = RenderOptions::parse (arguments, workingFolder, options); r.failed())
    {
        terminal.err << programName << ": " << r.getErrorMessage() << " (see --help)\n";
        return badArguments;
    }

    if (options.showHelp)
    {
        terminal.out << RenderOptions::usage();
        return success;
    }

    const auto showBar = options.progress == RenderOptions::ProgressBar::always ||
                         (options.progress == RenderOptions::ProgressBar::whenTerminal && terminal.errIsTerminal);
    ProgressBar bar (terminal.err, showBar);
    RenderJob job (options, hooks);

    const auto result = job.run (
        [&] (double done)
        {
            bar.update (done);
            return ! (cancelled && cancelled());
        });

    bar.finish();

    if (result.failed())
    {
        // One line, whatever a hook put into its message.
        terminal.err << programName << ": " << result.getErrorMessage().replaceCharacters ("\r\n", "  ") << "\n";
        return renderFailed;
    }

    printSummary (terminal.out, job.getSummary());
    return success;
}
