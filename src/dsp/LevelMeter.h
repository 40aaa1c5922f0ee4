#pragma once

#include "dsp/VectorKernels.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/** What a level meter needs of a signal, handed from the audio thread to a
    view without locks, allocation or messages.

    The audio thread adds each block (publish): per channel the largest
    magnitude and the sum of squares, and the number of frames. A view takes
    everything added since its last look (take) on its own timer and resets
    it; several blocks between two looks merge (largest peak, summed
    squares), so the view's RMS is over the frames it did not see yet.

    Each channel's peak, sum and the frame count are separate atomics, so a
    block published while a take runs may be split between two takes; the
    next take then sees the rest. That costs at most one block's weight in
    one reading, never a value that was not measured. */
class LevelMeter
{
public:
    static constexpr int maxChannels = 2;

    struct Reading
    {
        std::array<float, maxChannels> peak {};
        std::array<float, maxChannels> rms {};
        int channels = 0;
        /** Frames the reading covers; 0: no block arrived since the last take. */
        uint64_t frames = 0;
    };

    /** Audio thread: one block of numFrames frames; channels beyond
        maxChannels are not measured. No lock, no allocation. */
    void publish (const float* const* channelData, int numChannels, int numFrames) noexcept
    {
        if (channelData == nullptr || numFrames <= 0)
            return;

        const auto measured = std::min (numChannels, maxChannels);

        for (int c = 0; c < measured; ++c)
        {
            const auto* x = channelData[c];

            if (x == nullptr)
                continue;

            float peak = 0.0f;
            double squares = 0.0;

            if (const auto* kernels = VectorKernels::active())
                kernels->peakAndSquares (x, (uint32_t) numFrames, peak, squares);
            else
                measure (x, numFrames, peak, squares);

            // Non-finite blocks are silenced on the way out; a meter showing
            // them would stick at the top.
            if (! std::isfinite (peak) || ! std::isfinite (squares))
                continue;

            raiseTo (peaks[(size_t) c], peak);
            add (sums[(size_t) c], squares);
        }

        channels.store (measured, std::memory_order_relaxed);
        frames.fetch_add ((uint64_t) numFrames, std::memory_order_release);
    }

    /** View (message thread): everything published since the last take. */
    Reading take() noexcept
    {
        Reading r;
        r.frames = frames.exchange (0, std::memory_order_acquire);
        r.channels = channels.load (std::memory_order_relaxed);

        for (size_t c = 0; c < (size_t) maxChannels; ++c)
        {
            r.peak[c] = peaks[c].exchange (0.0f, std::memory_order_relaxed);
            const auto squares = sums[c].exchange (0.0, std::memory_order_relaxed);
            r.rms[c] = r.frames > 0 ? (float) std::sqrt (squares / (double) r.frames) : 0.0f;
        }

        return r;
    }

private:
    /** The largest magnitude and the sum of squares of n samples. The sum
        runs in eight lanes, each its own chain of additions, so that they
        proceed side by side in vectors rather than each addition waiting on
        the one before; the meter shows a level, so the order of the
        additions does not matter. A NaN never raises the peak but makes the
        sum NaN. */
    static void measure (const float* x, int n, float& peak, double& squares) noexcept
    {
        typedef float Floats __attribute__ ((vector_size (16)));
        typedef double Doubles __attribute__ ((vector_size (16)));
        typedef int Bits __attribute__ ((vector_size (16)));

        Floats peaks[2] = {};
        Doubles sums[4] = {};
        int i = 0;

        for (; i + 8 <= n; i += 8)
            for (int h = 0; h < 2; ++h)
            {
                Floats v;
                std::memcpy (&v, x + i + 4 * h, sizeof (v));
                const Floats magnitude = (Floats) ((Bits) v & 0x7FFFFFFF);
                peaks[h] = peaks[h] < magnitude ? magnitude : peaks[h];
#if defined(__SSE2__)
                const auto low = (Doubles) _mm_cvtps_pd ((__m128) v);
                const auto high = (Doubles) _mm_cvtps_pd (_mm_movehl_ps ((__m128) v, (__m128) v));
#else
                const Doubles low = { v[0], v[1] }, high = { v[2], v[3] };
#endif
                sums[2 * h] += low * low;
                sums[2 * h + 1] += high * high;
            }

        double sum = 0.0;

        for (int h = 0; h < 2; ++h)
            for (int l = 0; l < 4; ++l)
                peak = std::max (peak, peaks[h][l]);

        for (const auto& pair : sums)
            sum += pair[0] + pair[1];

        for (; i < n; ++i)
        {
            peak = std::max (peak, std::abs (x[i]));
            sum += (double) x[i] * (double) x[i];
        }

        squares = sum;
    }

    static void raiseTo (std::atomic<float>& target, float value) noexcept
    {
        auto seen = target.load (std::memory_order_relaxed);

        while (value > seen && ! target.compare_exchange_weak (seen, value, std::memory_order_relaxed))
        {
        }
    }

    static void add (std::atomic<double>& target, double value) noexcept
    {
        auto seen = target.load (std::memory_order_relaxed);

        while (! target.compare_exchange_weak (seen, seen + value, std::memory_order_relaxed))
        {
        }
    }

    std::array<std::atomic<float>, maxChannels> peaks {};
    std::array<std::atomic<double>, maxChannels> sums {};
    std::atomic<uint64_t> frames { 0 };
    std::atomic<int> channels { 0 };
};
