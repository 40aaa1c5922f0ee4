#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The delay line that keeps a bypassed processor aligned with the latency
    it reports: two rings of float samples (A for the first channel, B for
    the second) as long as the latency, and one position at which each
    sample is first read and then overwritten.

    While the effect runs, prime() keeps the last L input samples in the
    rings, so the first bypassed block continues seamlessly from the last
    processed one, delayed by L. process() and prime() never allocate.
    setLength() allocates: it is for setting up, before any block. A new
    length later comes as rings built outside every lock and exchanged by
    swapRings() under the processor's process lock. */
class BypassDelay
{
public:
    int getLength() const noexcept { return (int) ringA.size(); }
    int getPosition() const noexcept { return position; }

    /** Rings of `length` samples of silence, position 0. Allocates; an
        unchanged length keeps rings and position as they are. */
    void setLength (int length);

    /** Swaps in rings built beforehand (sized and silent) and restarts at 0,
        so a caller can allocate outside its lock; the old rings leave in
        the arguments. */
    void swapRings (std::vector<float>& newA, std::vector<float>& newB) noexcept;

    /** Delays the first two channels by the length; channels beyond the
        second are left alone. A length of 0 changes nothing. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Writes the block's input into the rings without changing it (the
        first channel into B as well when there is only one). */
    void prime (const juce::AudioBuffer<float>& buffer) noexcept;

private:
    std::vector<float> ringA, ringB;
    int position = 0;
};
