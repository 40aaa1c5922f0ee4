#pragma once

/** The channel strip's six state pairs, owned by the element, kept from
    block to block and zeroed whenever the element is prepared. One double
    per channel in each.

    Pairs 3 to 5 are shared with the message thread (the meter tick raises
    the held reduction, learning the makeup gain resets the peaks), so both
    sides touch them only through SharedPair. */
namespace StripState
{
enum Pair : int
{
    colourDcTracker = 0,    // DC tracker b of the even-harmonic term
    detectorMeanSquare = 1, // m, the compressor detector's mean square
    envelope = 2,           // c, smoothed level above threshold, dB
    heldReduction = 3,      // d, held gain reduction, dB, <= 0 (shared)
    inputPeak = 4,          // e, held input peak, linear (shared)
    outputPeak = 5,         // f, held peak before makeup and mix, linear (shared)
    numPairs = 6
};
} // namespace StripState
