/*
 * Builds the machine-readable summary of a run as a tree of JSON objects. `make` walks the
 * outcomes in the order given, turns each into one file entry through `fileEntry`, and counts the
 * failures for the top-level status. `fileEntry` reads figures from the job's summary only when
 * the render succeeded and otherwise nulls them, so failed and successful entries carry the same
 * keys. `toText` serialises the finished tree.
 */
#include "RenderJson.h"

namespace
{
// Non-finite values, such as the minus infinity that silence measures, become a void var, which
// the JSON writer prints as null because JSON has no number for infinity.
juce::var decibels (double dB) { return std::isfinite (dB) ? juce::var (dB) : juce::var(); }

juce::var levels (const SignalLevels& levels)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("peak_dbfs", decibels (levels.peakDbfs()));
    object->setProperty ("rms_dbfs", decibels (levels.rmsDbfs()));
    return object;
}

juce::var fileEntry (const RenderBatch::Outcome& outcome, const RenderOptions& options)
{
    const auto ok = outcome.result.wasOk();
    const auto& s = outcome.summary;
    // Every figure from the summary goes through this lambda, so a failed entry keeps its key with
    // a null value rather than dropping it.
    const auto figure = [ok] (const juce::var& value) { return ok ? value : juce::var(); };

    auto* entry = new juce::DynamicObject();
    // An empty File marks the demo render, whose input is then written as null.
    entry->setProperty ("input",
                        outcome.input != juce::File() ? juce::var (outcome.input.getFullPathName()) : juce::var());
    entry->setProperty ("output", outcome.output.getFullPathName());
    entry->setProperty ("status", ok ? "ok" : "failed");
    entry->setProperty ("error", ok ? juce::var() : juce::var (outcome.result.getErrorMessage()));
    entry->setProperty ("sample_rate", figure (s.sampleRate));
    entry->setProperty ("channels", figure (s.numChannels));
    entry->setProperty ("frames", figure (s.numFrames));
    entry->setProperty ("format", figure (s.formatName));
    entry->setProperty ("bits", figure (s.bitDepth));
    // The block size comes from the options rather than the summary, so it is reported even when
    // the render failed.
    entry->setProperty ("block_size", options.blockSize);
    entry->setProperty ("latency_samples", figure (s.latencySamples));
    // An oversampling of 0 means the processor kept its own offline ratio, so it is reported as
    // null.
    entry->setProperty ("oversampling", options.oversampling > 0 ? juce::var (options.oversampling) : juce::var());

    if (ok)
    {
        auto* both = new juce::DynamicObject();
        both->setProperty ("input", levels (s.in));
        both->setProperty ("output", levels (s.out));
        entry->setProperty ("levels", both);
    }
    else
    {
        entry->setProperty ("levels", juce::var());
    }

    // The value is null when the render failed or when no gain reduction was measured, that is,
    // when the optional is empty.
    entry->setProperty ("max_gain_reduction_db", ok && s.maxGainReductionDb.has_value()
                                                     ? juce::var ((double) *s.maxGainReductionDb)
                                                     : juce::var());
    entry->setProperty ("preset", options.preset.isNotEmpty() ? juce::var (options.preset) : juce::var());

    // As the processor shows them when the render got that far, otherwise
    // as they were asked for.
    juce::Array<juce::var> parameters;

    if (ok)
    {
        for (const auto& setting : s.settingValues)
        {
            auto* p = new juce::DynamicObject();
            p->setProperty ("name", setting.name);
            p->setProperty ("value", setting.value);
            parameters.add (p);
        }
    }
    else
    {
        for (const auto& setting : options.settings)
        {
            auto* p = new juce::DynamicObject();
            p->setProperty ("name", setting.name);
            p->setProperty ("value", setting.value);
            parameters.add (p);
        }
    }

    entry->setProperty ("parameters", parameters);
    entry->setProperty ("seconds", outcome.seconds);
    return entry;
}
} // namespace

juce::var RenderJson::make (const std::vector<RenderBatch::Outcome>& outcomes, const RenderOptions& options, int jobs,
                            double seconds)
{
    juce::Array<juce::var> files;
    int failed = 0;

    for (const auto& outcome : outcomes)
    {
        files.add (fileEntry (outcome, options));
        // Each failed outcome adds one, so 3 outcomes with 1 failure give files_failed 1,
        // files_total 3 and an overall status of "failed".
        failed += outcome.result.failed() ? 1 : 0;
    }

    auto* root = new juce::DynamicObject();
    root->setProperty ("program", "torvik-render");
    root->setProperty ("version", TORVIK_VERSION);
    root->setProperty ("status", failed == 0 ? "ok" : "failed");
    root->setProperty ("files_total", (int) outcomes.size());
    root->setProperty ("files_failed", failed);
    root->setProperty ("jobs", jobs);
    root->setProperty ("seconds", seconds);
    root->setProperty ("files", files);
    return root;
}

// The trailing newline makes the text end on a complete line when it is written to standard
// output.
juce::String RenderJson::toText (const juce::var& summary) { return juce::JSON::toString (summary) + "\n"; }
