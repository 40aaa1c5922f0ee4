/*
 * Keeps two float rings and one position they share. process() exchanges each sample of the first
 * two channels with the ring slot at the position, so the output is the input of length samples
 * before: with length 3 and silent rings, 1,2,3,4,5 comes out 0,0,0,1,2. prime() only copies input
 * in; setLength() builds silent rings and passes them to swapRings(), which restarts at 0.
 */
#include "frame/BypassDelay.h"

void BypassDelay::setLength (int length)
{
    // A negative length becomes 0, which turns process() and prime() into no-ops.
    length = juce::jmax (0, length);

    if (length == getLength())
        return;

    std::vector<float> a ((size_t) length, 0.0f), b ((size_t) length, 0.0f);
    swapRings (a, b);
}

void BypassDelay::swapRings (std::vector<float>& newA, std::vector<float>& newB) noexcept
{
    jassert (newA.size() == newB.size());
    ringA.swap (newA);
    ringB.swap (newB);
    position = 0;
}

void BypassDelay::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto length = getLength();
    const auto numChannels = buffer.getNumChannels();

    if (length == 0 || numChannels == 0)
        return;

    // Write pointers also mark the buffer as holding signal.
    auto* first = buffer.getWritePointer (0);
    // A mono buffer leaves ring B untouched.
    auto* second = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
    auto p = position;

    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        std::swap (first[n], ringA[(size_t) p]);

        if (second != nullptr)
            std::swap (second[n], ringB[(size_t) p]);

        if (++p == length)
            p = 0;
    }

    position = p;
}

void BypassDelay::prime (const juce::AudioBuffer<float>& buffer) noexcept
{
    const auto length = getLength();
    const auto numChannels = buffer.getNumChannels();

    if (length == 0 || numChannels == 0)
        return;

    const auto* first = buffer.getReadPointer (0);
    const auto* second = numChannels > 1 ? buffer.getReadPointer (1) : first;
    auto p = position;

    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        ringA[(size_t) p] = first[n];
        ringB[(size_t) p] = second[n];

        if (++p == length)
            p = 0;
    }

    position = p;
}
