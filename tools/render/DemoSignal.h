#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The built-in demo that the renderer uses when it is given no input: a
    bar-long drum groove at 120 beats per minute (kick on every beat, snare
    on two and four, closed hi-hat on the eighths) over a sustained two-note
    tone, stereo, peaking at -1 dBFS. The same every time (fixed noise seed),
    so that demo renders can be compared. */
namespace DemoSignal
{
constexpr double sampleRate = 48000.0;
constexpr double seconds = 6.0;

/** The demo at sampleRate, 2 channels, seconds long. */
juce::AudioBuffer<float> make();
} // namespace DemoSignal
