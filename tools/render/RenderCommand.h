#pragma once

#include "RenderHooks.h"

#include <iosfwd>

/** The command line around RenderJob: reads the arguments, runs the job
    with a progress bar, prints the summary or a one-line error, and turns
    the outcome into an exit status. */
namespace RenderCommand
{
enum ExitStatus
{
    success = 0,
    renderFailed = 1,
    badArguments = 2
};

/** Where the command writes: the summary to `out`; the progress bar and
    errors to `err`, which may be a terminal. */
struct Terminal
{
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
};

/** Runs the whole command; relative paths are read from the current
    working folder. `cancelled` is polled after every block. */
int run (const juce::StringArray& arguments, const RenderHooks& hooks, Terminal terminal,
         const std::function<bool()>& cancelled = {});

/** The same, with relative paths read from workingFolder. */
int run (const juce::StringArray& arguments, const juce::File& workingFolder, const RenderHooks& hooks,
         Terminal terminal, const std::function<bool()>& cancelled = {});
} // namespace RenderCommand
