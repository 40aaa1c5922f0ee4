/*
 * Plans a batch of renders from the command line's inputs and runs it on worker threads. plan()
 * expands folders into Planned entries, drops duplicates and earlier renders found beside their
 * sources, names each output, refuses collisions, and only then turns the survivors into Jobs.
 * run() hands job indices to workers through an atomic counter. Each worker writes only its own
 * Outcome and Slot. Any function a render needs on the main thread goes through MainThreadQueue,
 * which the calling thread serves between progress reports until every slot has been reported.
 */
#include "RenderBatch.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace
{
// A candidate render before it becomes a Job. A failed `planned` result rides along, so the file
// is reported as failed instead of vanishing. The defaulted arguments make a bare emplace_back()
// the demo entry.
struct Planned
{
    explicit Planned (juce::File in = {}, bool inFolder = false, juce::Result plan = juce::Result::ok()) :
        input (std::move (in)), fromFolder (inFolder), planned (std::move (plan))
    {
    }

    juce::File input; // none: the demo
    // True only for files found by expanding a folder; only these may be dropped as an earlier
    // render of another entry.
    bool fromFolder = false;
    juce::Result planned;
    // Filled in by defaultOutput after duplicates are removed and before the collision checks read
    // it.
    juce::File output;
};

// Used only in error messages, so that paths with spaces read as one item.
juce::String quoted (const juce::File& file) { return "\"" + file.getFullPathName() + "\""; }

/** The audio files directly in a folder, in natural name order ("9" before
    "10"). */
juce::Array<juce::File> audioFilesIn (const juce::File& folder)
{
    juce::Array<juce::File> files;
    // Built once per folder, not once per file; the list is lowercase, so each file's extension is
    // lowercased before it is looked up.
    const auto extensions = RenderBatch::audioFileExtensions();

    // Not recursive (false), and findFiles leaves subfolders out of the listing.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();

        // Hidden files include the renderer's own temporary files.
        if (! entry.isHidden() && ! file.getFileName().startsWithChar ('.') &&
            extensions.contains (file.getFileExtension().toLowerCase()))
            files.add (file);
    }

    // Ties on the name without extension fall back to the full name, so "take.aiff" sorts before
    // "take.wav".
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               {
                   // "take" before "take-2": names first, extensions after.
                   const auto byName = a.getFileNameWithoutExtension().compareNatural (b.getFileNameWithoutExtension());
                   return byName != 0 ? byName < 0 : a.getFileName().compareNatural (b.getFileName()) < 0;
               });
    return files;
}

// Precedence: -o wins for any input, then the demo's fixed name, then --out-dir, then a sibling.
// For example, /music/mix.wav gives /music/mix-torvik.wav, and with --out-dir /out it gives
// /out/mix.wav.
juce::File defaultOutput (const RenderOptions& options, const juce::File& input, const juce::File& workingFolder)
{
    if (options.outputFile != juce::File())
        return options.outputFile;

    if (input == juce::File())
        return (options.outputFolder != juce::File() ? options.outputFolder : workingFolder)
            .getChildFile ("torvik-demo.wav");

    if (options.outputFolder != juce::File())
        return options.outputFolder.getChildFile (input.getFileName());

    return input.getSiblingFile (input.getFileNameWithoutExtension() + "-torvik" + input.getFileExtension());
}

/** A job's worker-side state, shared with the main thread. */
struct Slot
{
    // Fraction of this job rendered, 0 to 1, written by the worker and summed by the main thread.
    std::atomic<double> done { 0.0 };
    // Set only after the outcome is fully written, so the main thread may read outcomes[i] once it
    // sees this.
    std::atomic<bool> finished { false };
    // Makes sure each job is counted in filesDone and passed to the observer exactly once.
    bool reported = false; // main thread only
};

/** Functions the workers hand to the main thread, which runs them in order
    between its progress updates. */
class MainThreadQueue
{
public:
    /** Called on a worker: runs the function on the main thread and waits. */
    void call (const std::function<void()>& function)
    {
        // The task lives on this worker's stack, which is valid because this call does not return
        // until the main thread has marked it done.
        Task task { &function };
        std::unique_lock<std::mutex> lock (mutex);
        tasks.push_back (&task);
        wake.notify_all();
        // taskDone is shared by all waiting workers, so each one checks its own flag; this also
        // covers spurious wakeups.
        taskDone.wait (lock, [&] { return task.done; });
    }

    /** Wakes the main thread without a task (a job finished). */
    void poke()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // The flag makes a finish that happens while the main thread is not waiting still count:
        // the wait_for predicate sees it on the next serve.
        poked = true;
        wake.notify_all();
    }

    /** Called on the main thread: waits up to the timeout for work, then
        runs every waiting task. */
    void serve (std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock (mutex);
        // Returns at once on a task or a poke, otherwise after the timeout, so progress is redrawn
        // at least every 100 ms.
        wake.wait_for (lock, timeout, [&] { return poked || ! tasks.empty(); });
        poked = false;

        while (! tasks.empty())
        {
            auto* task = tasks.front();
            tasks.pop_front();
            // The lock is released while the function runs, so other workers can queue tasks
            // meanwhile and the function itself may post without deadlocking.
            lock.unlock();
            (*task->function)();
            lock.lock();
            // Set under the lock so the waiting worker's predicate is guaranteed to see it.
            task->done = true;
            taskDone.notify_all();
        }
    }

private:
    struct Task
    {
        // Points at the caller's function, which stays alive while the caller blocks in call().
        const std::function<void()>* function;
        bool done = false;
    };

    std::mutex mutex;
    std::condition_variable wake, taskDone;
    // FIFO: tasks run in the order workers posted them.
    std::deque<Task*> tasks;
    bool poked = false;
};
} // namespace

// Builds a fresh format manager on each call; extensions are lowercased and each is kept only
// once.
juce::StringArray RenderBatch::audioFileExtensions()
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::StringArray extensions;

    for (auto* format : formats)
        for (const auto& extension : format->getFileExtensions())
            extensions.addIfNotAlreadyThere (extension.toLowerCase());

    return extensions;
}

juce::Result RenderBatch::plan (const RenderOptions& options, const juce::File& workingFolder, std::vector<Job>& jobs,
                                bool& badArguments)
{
    jobs.clear();
    // Starts true, so every early return before the disk step counts as an argument error; it is
    // cleared only once all checks pass.
    badArguments = true;
    std::vector<Planned> planned;

    // No inputs means one entry for the demo.
    if (options.inputs.isEmpty())
        planned.emplace_back();

    for (const auto& input : options.inputs)
    {
        // Anything not a folder, including a path that does not exist, is planned as a single
        // file.
        if (! input.isDirectory())
        {
            // Two names of which the second does not exist yet look like
            // "input output": say how the output is named now.
            if (options.inputs.size() == 2 && input == options.inputs[1] && ! input.exists() &&
                options.inputs[0].existsAsFile())
                planned.emplace_back (input, false,
                                      juce::Result::fail ("input file not found: " + input.getFullPathName() +
                                                          " (to name the output, use -o)"));
            else
                planned.emplace_back (input);

            continue;
        }

        // A folder can yield many outputs, which a single -o file cannot hold.
        if (options.outputFile != juce::File())
            return juce::Result::fail ("-o names one output file, but " + quoted (input) +
                                       " is a folder (use --out-dir)");

        const auto files = audioFilesIn (input);

        // An empty folder becomes one failed entry; the rest of the batch still renders.
        if (files.isEmpty())
            planned.emplace_back (input, false,
                                  juce::Result::fail ("no audio files (" + audioFileExtensions().joinIntoString (", ") +
                                                      ") in the folder " + input.getFullPathName()));

        for (const auto& file : files)
            planned.emplace_back (file, true);
    }

    // A file named twice (on its own and in its folder) is rendered once.
    for (size_t i = 0; i < planned.size(); ++i)
        for (size_t k = planned.size(); --k > i;)
            if (planned[i].planned.wasOk() && planned[k].planned.wasOk() && planned[k].input == planned[i].input)
                planned.erase (planned.begin() + (std::ptrdiff_t) k);

    // By now each ok input appears once: the first occurrence is kept, and the inner loop walks
    // back from the end so that erasing never skips an entry.
    for (auto& p : planned)
        p.output = defaultOutput (options, p.input, workingFolder);

    // An earlier render found in a folder beside its source is replaced by
    // this batch, not rendered again.
    std::vector<Planned> kept;

    // For example, a folder holding take.wav and take-torvik.wav: take.wav's output is
    // take-torvik.wav, so take-torvik.wav is left out.
    for (const auto& p : planned)
        if (! p.fromFolder ||
            std::none_of (planned.begin(), planned.end(),
                          [&] (const Planned& other) { return &other != &p && other.output == p.input; }))
            kept.push_back (p);

    planned = std::move (kept);

    for (size_t i = 0; i < planned.size(); ++i)
    {
        const auto& p = planned[i];

        if (! p.planned.wasOk())
            continue;

        // This happens when --out-dir is the input's own folder: /a/mix.wav with --out-dir /a
        // would write /a/mix.wav.
        if (options.outputFolder != juce::File() && p.output == p.input)
            return juce::Result::fail ("the output folder holds the input " + quoted (p.input) +
                                       ", which its render would replace");

        for (size_t k = 0; k < planned.size(); ++k)
        {
            const auto& other = planned[k];

            if (k == i || ! other.planned.wasOk())
                continue;

            // k > i reports each colliding pair once, not twice.
            if (k > i && other.output == p.output)
                return juce::Result::fail (quoted (p.input) + " and " + quoted (other.input) +
                                           " would both be written to " + quoted (p.output));

            // Runs for every k, so an input overwritten by any other entry's render is caught,
            // whichever comes first.
            if (other.input == p.output)
                return juce::Result::fail ("the render of " + quoted (p.input) + " would replace " +
                                           quoted (other.input) + ", another input");
        }
    }

    // A report is drawn for exactly one render, so it is refused whenever the batch has more than
    // one entry.
    if (options.report != juce::File() && planned.size() > 1)
        return juce::Result::fail ("--report draws one render, but there are " + juce::String ((int) planned.size()) +
                                   " files");

    // Failures after this point come from the disk, not from the arguments.
    badArguments = false;

    if (options.outputFolder != juce::File() && ! options.outputFolder.isDirectory())
        if (const auto r = options.outputFolder.createDirectory(); r.failed())
            return juce::Result::fail ("cannot make the output folder " + options.outputFolder.getFullPathName() +
                                       " (" + r.getErrorMessage() + ")");

    for (const auto& p : planned)
    {
        // Every job copies all the options; only input and output differ between jobs.
        Job job { options, p.planned };
        job.options.input = p.input;
        job.options.output = p.output;
        jobs.push_back (std::move (job));
    }

    return juce::Result::ok();
}

std::vector<RenderBatch::Outcome> RenderBatch::run (const std::vector<Job>& jobs, const RenderHooks& hooks, int threads,
                                                    const std::function<bool()>& cancelled, Observer* observer)
{
    const auto total = (int) jobs.size();
    std::vector<Outcome> outcomes ((size_t) total);
    std::vector<Slot> slots ((size_t) total);
    std::atomic<int> next { 0 };
    MainThreadQueue mainThread;

    // A null `cancelled` means the batch is never cancelled.
    const auto isCancelled = [&] { return cancelled && cancelled(); };

    const auto work = [&]
    {
        // The atomic increment hands each index to exactly one worker; a worker stops once the
        // counter passes total.
        for (int index = next++; index < total; index = next++)
        {
            const auto& job = jobs[(size_t) index];
            auto& outcome = outcomes[(size_t) index];
            auto& slot = slots[(size_t) index];
            const auto start = juce::Time::getMillisecondCounterHiRes();

            outcome.input = job.options.input;
            outcome.output = job.options.output;

            // A failed plan is reported as it stands, without rendering.
            if (job.planned.failed())
            {
                outcome.result = job.planned;
            }
            else if (isCancelled())
            {
                // Jobs picked up after cancellation fail at once, so they are still reported and
                // counted.
                outcome.result = juce::Result::fail ("render cancelled");
            }
            else
            {
                RenderJob render (job.options, hooks);
                // The progress callback stores the fraction and returns false to stop the render
                // once cancelled. The second callback blocks this worker until the main thread has
                // run the function.
                outcome.result = render.run (
                    [&] (double fraction)
                    {
                        slot.done = fraction;
                        return ! isCancelled();
                    },
                    [&] (const std::function<void()>& f) { mainThread.call (f); });
                outcome.summary = render.getSummary();
            }

            // Includes any time spent waiting for main-thread tasks.
            outcome.seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
            // Forced to 1 so that failed or cancelled jobs count as complete in the overall
            // fraction.
            slot.done = 1.0;
            slot.finished = true;
            // Sent after `finished`, so the woken main thread sees the job as done.
            mainThread.poke();
        }
    };

    std::vector<std::thread> workers;
    // Clamped to between 1 and the number of jobs: 8 threads for 3 jobs gives 3 workers, and 0
    // threads gives 1.
    const auto numWorkers = juce::jlimit (1, std::max (1, total), threads);

    // With no jobs, no worker starts and the loop below never runs.
    for (int i = 0; i < numWorkers && total > 0; ++i)
        workers.emplace_back (work);

    // The main thread must keep serving until every job has finished, because workers may be
    // blocked inside MainThreadQueue::call.
    for (int filesDone = 0; filesDone < total;)
    {
        mainThread.serve (std::chrono::milliseconds (100));
        double sum = 0.0;

        for (size_t i = 0; i < slots.size(); ++i)
        {
            auto& slot = slots[i];

            if (slot.finished && ! slot.reported)
            {
                slot.reported = true;
                ++filesDone;

                if (observer != nullptr)
                    observer->finished (outcomes[i], filesDone, total);
            }

            // For example, with 4 jobs, two finished and one halfway, the sum is 2.5 and progress
            // is 0.625.
            sum += slot.done;
        }

        if (observer != nullptr)
            observer->progress (sum / total, filesDone, total);
    }

    // Each worker has left its loop by now, since every index was taken, so these joins do not
    // wait on work.
    for (auto& worker : workers)
        worker.join();

    return outcomes;
}
