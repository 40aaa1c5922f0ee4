#pragma once

#include "RenderHooks.h"
#include "RenderOptions.h"
#include "RenderSummary.h"

/** One offline render of an audio file (or the demo) through a processor.

    The processor is created for the job, switched to non-realtime before it
    is prepared (so that it uses its offline path), given the input's
    channel layout, preset, parameter settings and oversampling ratio, then
    fed the input block by block and the output written as it comes.

    Latency compensation: the processor's output lags its input by the
    latency L it reports after prepareToPlay. The job feeds the input
    followed by L frames of silence and drops the first L output frames, so
    the written file is exactly as long as the input and aligned with it
    sample for sample.

    The output (and the report) are written to temporary files beside their
    targets and moved over them only when everything succeeded, so a failed
    or cancelled render leaves existing files as they were. */
class RenderJob
{
public:
    /** Called after every block with the share done (0..1); returning false
        cancels the render. */
    using Progress = std::function<bool (double)>;

    RenderJob (RenderOptions options, RenderHooks hooks);

    /** Runs the whole render on the calling thread, which becomes the
        processor's audio thread. Fails with a one-line message. */
    juce::Result run (const Progress& progress = {});

    /** The figures of the last successful run. */
    const RenderSummary& getSummary() const noexcept { return summary; }

private:
    const RenderOptions options;
    const RenderHooks hooks;
    RenderSummary summary;
};
