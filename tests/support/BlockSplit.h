#pragma once

// Running a signal through something in blocks of varying size, the one way
// every test does it: hosts send blocks of any length, and a result must
// not depend on where the block boundaries fall.
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace BlockSplit
{
/** Calls process (start, count) for consecutive blocks covering [0, total),
    their sizes cycling through `sizes` (the last block cut to fit). */
template <typename Process>
void forEachBlock (size_t total, const std::vector<uint32_t>& sizes, Process&& process)
{
    jassert (! sizes.empty());

    for (size_t start = 0, b = 0; start < total; ++b)
    {
        const auto count = (uint32_t) std::min<size_t> (sizes[b % sizes.size()], total - start);
        process (start, count);
        start += count;
    }
}

/** Runs the audio through the processor in place, as a host does, in
    blocks whose sizes cycle through `sizes`. */
inline void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& audio,
                             const std::vector<uint32_t>& sizes)
{
    juce::MidiBuffer midi;
    forEachBlock ((size_t) audio.getNumSamples(), sizes,
                  [&] (size_t start, uint32_t count)
                  {
                      juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(),
                                                      (int) start, (int) count);
                      processor.processBlock (block, midi);
                  });
}
} // namespace BlockSplit
