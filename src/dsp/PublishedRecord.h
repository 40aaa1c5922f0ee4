#pragma once

#include <array>
#include <atomic>
#include <cstddef>

/** A small record of doubles written by one thread at a time (whichever
    changes a parameter) and read whole by the audio thread at the start of a
    block, without locks or allocation: a sequence lock. The reader never
    waits for the writer; it retries only if a write overlapped its copy, so
    a block never uses half of one set and half of another. */
template <std::size_t N>
class PublishedRecord
{
public:
    using Values = std::array<double, N>;

    PublishedRecord() { publish (Values {}); }
    explicit PublishedRecord (const Values& initial) { publish (initial); }

    /** Writer side; callers that may write from two threads serialise themselves. */
    void publish (const Values& values) noexcept
    {
        const auto s = sequence.load (std::memory_order_relaxed);
        sequence.store (s + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);

        for (size_t i = 0; i < N; ++i)
            slots[i].store (values[i], std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_release);
        sequence.store (s + 2, std::memory_order_relaxed);
    }

    /** Reader side: a consistent copy of the last complete write. */
    Values read() const noexcept
    {
        Values values;

        for (;;)
        {
            const auto before = sequence.load (std::memory_order_acquire);

            for (size_t i = 0; i < N; ++i)
                values[i] = slots[i].load (std::memory_order_relaxed);

            std::atomic_thread_fence (std::memory_order_acquire);

            if ((before & 1u) == 0 && sequence.load (std::memory_order_relaxed) == before)
                return values;
        }
    }

private:
    std::atomic<unsigned> sequence { 0 };
    std::array<std::atomic<double>, N> slots {};
};
