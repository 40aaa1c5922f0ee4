#include "DemoSignal.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double beat = 0.5; // seconds at 120 beats per minute

/** Time since the last hit of a pattern that repeats every `period` seconds,
    starting at `offset`; negative before the first hit. */
double sinceHit (double t, double period, double offset)
{
    if (t < offset)
        return -1.0;

    return std::fmod (t - offset, period);
}
} // namespace

juce::AudioBuffer<float> DemoSignal::make()
{
    const auto frames = (int) (seconds * sampleRate);
    juce::AudioBuffer<float> buffer (2, frames);
    juce::Random random (0x7019);

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    double kickPhase = 0.0, lastKick = 1.0, lastNoise = 0.0;

    for (int n = 0; n < frames; ++n)
    {
        const double t = n / sampleRate;
        const double noise = random.nextDouble() * 2.0 - 1.0;

        // Kick: a sine gliding from 150 Hz down to 50 Hz with a fast decay,
        // the transient a compressor reacts to first.
        double kick = 0.0;
        if (const auto k = sinceHit (t, beat, 0.0); k >= 0.0)
        {
            if (k < lastKick)
                kickPhase = 0.0;

            lastKick = k;

            kickPhase += twoPi * (50.0 + 100.0 * std::exp (-k / 0.03)) / sampleRate;
            kick = 0.9 * std::sin (kickPhase) * std::exp (-k / 0.15);
        }

        // Snare on beats two and four: noise with a 190 Hz body.
        double snare = 0.0;
        if (const auto s = sinceHit (t, 2.0 * beat, beat); s >= 0.0)
            snare = (0.45 * noise + 0.3 * std::sin (twoPi * 190.0 * s)) * std::exp (-s / 0.07);

        // Closed hi-hat on the eighths: differentiated noise (bright) with a
        // very short decay, panned right.
        double hat = 0.0;
        if (const auto h = sinceHit (t, 0.5 * beat, 0.0); h >= 0.0)
            hat = 0.35 * (noise - lastNoise) * std::exp (-h / 0.015);
        lastNoise = noise;

        // Sustained tone: A2 and E3 with a few harmonics, faded in over half
        // a second and slowly swelling, so that the level between the hits
        // is not zero.
        double tone = 0.0;
        for (int harmonic = 1; harmonic <= 4; ++harmonic)
            tone +=
                (std::sin (twoPi * 110.0 * harmonic * t) + 0.7 * std::sin (twoPi * 164.81 * harmonic * t)) / harmonic;
        tone *= 0.07 * std::min (1.0, t / 0.5) * (0.8 + 0.2 * std::sin (twoPi * 0.25 * t));

        // A short fade at the end, so that the demo does not stop on a click.
        const auto fade = std::min (1.0, (seconds - t) / 0.05);

        left[n] = (float) (fade * (kick + 0.9 * snare + 0.6 * hat + tone));
        right[n] = (float) (fade * (kick + snare + 1.0 * hat + 0.9 * tone));
    }

    // Scale to a -1 dBFS peak.
    const auto peak = buffer.getMagnitude (0, frames);
    if (peak > 0.0f)
        buffer.applyGain (juce::Decibels::decibelsToGain (-1.0f) / peak);

    return buffer;
}
