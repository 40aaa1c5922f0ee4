// torvik-render: renders audio files (or a built-in demo) offline through
// the TORVIK processor. Everything but the wiring lives in RenderCommand.
#include "RenderCommand.h"
#include "TorvikProcessor.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace
{
// Read by every rendering thread; a lock-free atomic may be set from a
// signal handler.
std::atomic<bool> interrupted { false };
static_assert (std::atomic<bool>::is_always_lock_free);

void onInterrupt (int) { interrupted = true; }
} // namespace

int main (int argc, char* argv[])
{
    // The processor's model objects post change messages and start timers,
    // which need a message manager even though no message loop ever runs.
    // This thread is its message thread: processors are made and destroyed
    // here, and rendered on worker threads.
    juce::ScopedJuceInitialiser_GUI juce;

    // Ctrl-C ends the render at the next block, so that the half-written
    // temporary file is removed and an existing output stays as it was.
    std::signal (SIGINT, onInterrupt);
    std::signal (SIGTERM, onInterrupt);

    RenderHooks hooks;
    hooks.createProcessor = makeTorvikProcessor;
    addTorvikProductHooks (hooks);

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    RenderCommand::Terminal terminal { std::cout, std::cerr, isatty (STDERR_FILENO) != 0 };
    return RenderCommand::run (arguments, hooks, terminal, [] { return interrupted.load(); });
}
