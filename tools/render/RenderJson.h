#pragma once

#include "RenderBatch.h"

/** The summary of a run as JSON, for scripts and CI pipelines.

    The top level holds the program, its version, the overall status ("ok"
    or "failed"), the counts of files and failures, the number of jobs and
    the run's wall-clock time; "files" lists one object per file in the
    order the files were given, each with the same keys whether its render
    succeeded or not (figures a failed render never reached are null):

        input, output, status ("ok", "failed"), error,
        sample_rate, channels, frames, format, bits, block_size,
        latency_samples, oversampling,
        levels.input.peak_dbfs, levels.input.rms_dbfs, levels.output.*,
        max_gain_reduction_db, preset, parameters [{ name, value }], seconds

    The demo's input is null. Levels of silence (minus infinity in dBFS,
    which JSON cannot hold) are null. */
namespace RenderJson
{
juce::var make (const std::vector<RenderBatch::Outcome>& outcomes, const RenderOptions& options, int jobs,
                double seconds);

/** Pretty-printed text, ending in a newline. */
juce::String toText (const juce::var& summary);
} // namespace RenderJson
