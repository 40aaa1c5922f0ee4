#pragma once

#include "RenderHooks.h"
#include "RenderOptions.h"
#include "RenderSummary.h"

class RenderReport;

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
    or cancelled render leaves existing files as they were.

    Threads: the processor is created, set up (layout, preset, settings,
    ratio) and destroyed through `onSetUpThread`, as a host does those on its
    message thread; preparing, processing and writing run on the calling
    thread. A batch renders on worker threads and passes a function that
    runs the set-up on the main thread; without one everything runs on the
    calling thread. */
class RenderJob
{
public:
    /** Called after every block with the share done (0..1); returning false
        cancels the render. */
    using Progress = std::function<bool (double)>;

    /** Runs the given function on the set-up thread and returns when it has
        run. */
    using SetUpThread = std::function<void (const std::function<void()>&)>;

    RenderJob (RenderOptions options, RenderHooks hooks);

    /** Runs the whole render; the calling thread becomes the processor's
        audio thread. Fails with a one-line message. */
    juce::Result run (const Progress& progress = {}, const SetUpThread& onSetUpThread = {});

    /** The figures of the last successful run. */
    const RenderSummary& getSummary() const noexcept { return summary; }

private:
    /** Creates the processor and applies everything that comes before
        prepareToPlay; runs on the set-up thread. */
    juce::Result setUpProcessor (std::unique_ptr<juce::AudioProcessor>& processor, int numChannels,
                                 RenderSummary& result) const;

    /** Writes the report (when one is asked for) and moves the rendered
        files over their targets, the output first. */
    juce::Result replaceOutputs (const RenderSummary& result, RenderReport* report,
                                 juce::TemporaryFile& temporaryOutput) const;

    const RenderOptions options;
    const RenderHooks hooks;
    RenderSummary summary;
};
