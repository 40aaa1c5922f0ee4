#pragma once

#include <cstddef>

/** Counts, on the calling thread while armed, heap calls (operator new and
    the C allocator: malloc, calloc, realloc, aligned allocations and free,
    which JUCE's HeapBlock uses) and writes to file descriptors (the system
    call by which a posted message wakes the message thread). The test
    executable replaces these functions; the real ones are called through. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    /** Heap calls on this thread since construction. */
    long getCount() const;

    /** write() calls on this thread since construction. */
    long getWriteCount() const;

private:
    long start, writeStart;
};
