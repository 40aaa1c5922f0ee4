// One libFuzzer entry per reader; TORVIK_FUZZ_TARGET picks it at build time.
#include "FuzzTargets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (const char* seed = std::getenv ("TORVIK_WRITE_STATE_SEED"))
        FuzzTargets::writeStateSeed (seed);

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzTargets::TORVIK_FUZZ_TARGET (data, size);
    return 0;
}
