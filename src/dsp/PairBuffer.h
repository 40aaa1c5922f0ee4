#pragma once

#include "dsp/StereoPair.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

/** A frame count, a capacity and 16-byte aligned storage of stereo pairs.
    It grows when a block is longer than its capacity and never shrinks:
    growing is the only allocation allowed on the block path, and only when a
    block is longer than any before. */
class PairBuffer
{
public:
    PairBuffer() = default;
    explicit PairBuffer (uint32_t frames) { setSize (frames); }
    ~PairBuffer() { release (data); }

    PairBuffer (const PairBuffer&) = delete;
    PairBuffer& operator= (const PairBuffer&) = delete;
    PairBuffer (PairBuffer&& other) noexcept { swapWith (other); }
    PairBuffer& operator= (PairBuffer&& other) noexcept
    {
        swapWith (other);
        return *this;
    }

    /** Sets the frame count, growing the storage when needed (may allocate).
        Contents up to the old size are kept; new frames are zero. */
    void setSize (uint32_t frames)
    {
        ensureCapacity (frames);
        size = frames;
    }

    /** Grows the storage to hold at least `frames` (may allocate). */
    void ensureCapacity (uint32_t frames)
    {
        if (frames <= capacity)
            return;

        // Through operator new, so allocation checks in tests see it.
        auto* grown = static_cast<StereoPair*> (::operator new (sizeof (StereoPair) * frames, std::align_val_t (16)));

        std::memset (static_cast<void*> (grown), 0, sizeof (StereoPair) * frames);

        if (data != nullptr)
            std::memcpy (static_cast<void*> (grown), data, sizeof (StereoPair) * size);

        release (data);
        data = grown;
        capacity = frames;
    }

    /** Exchanges contents, sizes and capacities with another buffer (no
        allocation, no copy). */
    void swapWith (PairBuffer& other) noexcept
    {
        std::swap (size, other.size);
        std::swap (capacity, other.capacity);
        std::swap (data, other.data);
    }

    void clear() noexcept
    {
        if (data != nullptr)
            std::memset (static_cast<void*> (data), 0, sizeof (StereoPair) * capacity);
    }

    uint32_t getSize() const noexcept { return size; }
    uint32_t getCapacity() const noexcept { return capacity; }

    StereoPair* getData() noexcept { return data; }
    const StereoPair* getData() const noexcept { return data; }

    StereoPair& operator[] (uint32_t i) noexcept { return data[i]; }
    const StereoPair& operator[] (uint32_t i) const noexcept { return data[i]; }

private:
    static void release (StereoPair* pairs) noexcept
    {
        if (pairs != nullptr)
            ::operator delete (pairs, std::align_val_t (16));
    }

    uint32_t size = 0;
    uint32_t capacity = 0;
    StereoPair* data = nullptr;
};
