// Replays every kept fuzzer input (crashes found once, fixed since) and the
// hand-made seeds through the same entries the fuzzers use. Part of the
// normal test suite, so a fixed crash stays fixed without a sanitizer build.
#include "FuzzTargets.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <functional>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: torvik_fuzz_replay <folder with one sub-folder per target>...\n");
        return 2;
    }

    const std::pair<const char*, std::function<void (const uint8_t*, size_t)>> targets[] = {
        { "state", FuzzTargets::state },         { "preset", FuzzTargets::preset },
        { "skin", FuzzTargets::skin },           { "translations", FuzzTargets::translations },
        { "typedText", FuzzTargets::typedText },
    };

    int replayed = 0;

    for (int a = 1; a < argc; ++a)
    {
        for (const auto& [name, entry] : targets)
        {
            for (const auto& file :
                 juce::File (juce::String (argv[a])).getChildFile (name).findChildFiles (juce::File::findFiles, false))
            {
                juce::MemoryBlock bytes;
                file.loadFileAsData (bytes);
                entry (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
                ++replayed;
            }
        }
    }

    std::printf ("replayed %d inputs\n", replayed);
    return 0;
}
