#pragma once

#include "dsp/PairBuffer.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

/** Small measuring tools for signal tests: tones, single-frequency
    amplitudes of one lane of a pair signal, and the response of FIR taps. */
namespace SignalProbe
{
using Signal = std::vector<StereoPair>;

/** A level in decibels as a linear gain. */
inline double fromDb (double dB) { return std::pow (10.0, dB / 20.0); }

/** Complex amplitude of `frequency` in one lane of signal[start, start + count):
    2/count * sum x[n] e^(-j w n), with n counted from `start`. Exact (no
    leakage) when count * frequency / rate is a whole number. */
inline std::complex<double> toneAt (const Signal& signal, size_t start, size_t count, double frequency, double rate,
                                    int lane)
{
    std::complex<double> sum;
    const auto w = 2.0 * M_PI * frequency / rate;

    for (size_t n = 0; n < count; ++n)
        sum += signal[start + n][lane] * std::polar (1.0, -w * (double) n);

    return sum * (2.0 / (double) count);
}

/** The frequency response of FIR taps at `frequency` for a sample rate. */
inline std::complex<double> response (const std::vector<double>& taps, double frequency, double rate)
{
    std::complex<double> sum;
    const auto w = 2.0 * M_PI * frequency / rate;

    for (size_t k = 0; k < taps.size(); ++k)
        sum += taps[k] * std::polar (1.0, -w * (double) k);

    return sum;
}

inline double decibels (double gain) { return 20.0 * std::log10 (gain); }

/** A sum of sines (amplitude each, phase 0) in both lanes, the right lane
    negated so that the lanes are told apart. */
inline Signal tones (const std::vector<double>& frequencies, double amplitude, double rate, size_t frames)
{
    Signal s (frames, Pairs::zero());

    for (size_t n = 0; n < frames; ++n)
    {
        double v = 0.0;

        for (auto f : frequencies)
            v += amplitude * std::sin (2.0 * M_PI * f * (double) n / rate);

        s[n] = Pairs::fromLanes (-v, v);
    }

    return s;
}

inline void append (Signal& s, const PairBuffer& b) { s.insert (s.end(), b.getData(), b.getData() + b.getSize()); }

inline bool sameBits (const Signal& a, const Signal& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (StereoPair)) != 0)
            return false;

    return true;
}
} // namespace SignalProbe
