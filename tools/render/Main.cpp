// torvik-render: renders an audio file (or a built-in demo) offline through
// the TORVIK processor. Everything but the wiring lives in RenderCommand.
#include "RenderCommand.h"
#include "TorvikProcessor.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace
{
volatile std::sig_atomic_t interrupted = 0;

void onInterrupt (int) { interrupted = 1; }
} // namespace

int main (int argc, char* argv[])
{
    // The processor's model objects post change messages and start timers,
    // which need a message manager even though no message loop ever runs.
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
    return RenderCommand::run (arguments, hooks, terminal, [] { return interrupted != 0; });
}
