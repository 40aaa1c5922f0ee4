#pragma once

#include "RenderJob.h"

#include <atomic>
#include <vector>

/** Several renders with the same options, run at once.

    plan() turns the command line's inputs (files and folders) into one job
    per file, each with its output named; run() renders them on worker
    threads, each job with its own processor, while the calling thread (the
    main thread, which owns JUCE's message manager) creates, sets up and
    destroys the processors for them and reports progress.

    Why the main thread makes the processors: a processor's constructor
    reaches into process-wide state that JUCE expects to be used from the
    message thread (the desktop's displays, timers, shared singletons), and
    a host, too, creates instances and loads presets there while its render
    threads only prepare and process. No message loop is run, as in a single
    render, so no timer of a processor ever fires during a render. */
namespace RenderBatch
{
/** One file to render. A job that could not even be planned (a folder
    without audio files) carries its error and is reported as failed. */
struct Job
{
    RenderOptions options; // input and output filled in
    juce::Result planned = juce::Result::ok();
};

struct Outcome
{
    juce::File input, output;
    juce::Result result = juce::Result::ok();
    /** Valid when the render succeeded. */
    RenderSummary summary;
    double seconds = 0.0;
};

/** The file extensions that are read as audio from a folder. */
juce::StringArray audioFileExtensions();

/** Expands folders (their audio files, not hidden ones, sorted by name),
    names every output and refuses batches that would write one file twice
    or replace one of their own inputs. A folder's file that is the output
    of another of the batch's files (an earlier render beside its source) is
    left out. Creates the output folder when it is missing.

    Fails with `badArguments` true for contradictions in the arguments, or
    false when the disk refused (the output folder cannot be made). */
juce::Result plan (const RenderOptions& options, const juce::File& workingFolder, std::vector<Job>& jobs,
                   bool& badArguments);

/** What the main thread hears while the batch runs; every call is made on
    the thread that called run(). */
struct Observer
{
    virtual ~Observer() = default;
    /** The share of the batch done (each file counts equally) and the
        number of files finished. */
    virtual void progress (double fraction, int filesDone, int filesTotal) = 0;
    /** A file finished, well or not. */
    virtual void finished (const Outcome& outcome, int filesDone, int filesTotal) = 0;
};

/** Renders the jobs on up to `threads` workers and answers their outcomes
    in the jobs' order. `cancelled` is called on the worker threads after
    every block and before every job (so it must be thread-safe); once it
    answers true, running renders stop and the rest are not started. */
std::vector<Outcome> run (const std::vector<Job>& jobs, const RenderHooks& hooks, int threads,
                          const std::function<bool()>& cancelled, Observer* observer);
} // namespace RenderBatch
