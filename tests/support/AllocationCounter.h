#pragma once

#include <cstddef>

/** Counts heap allocations made through operator new on the calling thread
    while armed (the test executable replaces the global operator new). */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    /** Allocations on this thread since construction. */
    long getCount() const;

private:
    long start;
};
