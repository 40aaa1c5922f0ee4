/*
 * Resolves the two folders the product uses: shared product data and per-user settings. Each
 * getter takes the first of three sources: a folder stored by setOverrides, then an absolute path
 * from an environment variable, then a fixed two-level subfolder of the system's common or user
 * application-data location. One lock guards both override slots, so a getter never sees one slot
 * from before a setOverrides call and the other from after it.
 */
#include "product/ProductFolders.h"

namespace ProductFolders
{
namespace
{
    // A function-local static, so the lock exists on first use whatever the order of static
    // initialisation.
    juce::CriticalSection& lock()
    {
        static juce::CriticalSection l;
        return l;
    }

    juce::File& dataOverride()
    {
        static juce::File f;
        return f;
    }

    juce::File& userOverride()
    {
        static juce::File f;
        return f;
    }

    juce::File resolve (const juce::File& overrideFolder, const char* variable,
                        juce::File::SpecialLocationType location)
    {
        // A default-constructed File means no override, so setOverrides with juce::File() clears
        // one.
        if (overrideFolder != juce::File())
            return overrideFolder;

        const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable (variable, {});

        // Only an absolute path is taken, so the result never depends on the working directory.
        if (juce::File::isAbsolutePath (fromEnvironment))
            return juce::File (fromEnvironment);

        return juce::File::getSpecialLocation (location).getChildFile ("ZELK").getChildFile ("TORVIK");
    }
} // namespace

juce::File getProductDataFolder()
{
    const juce::ScopedLock sl (lock());
    return resolve (dataOverride(), "TORVIK_DATA_DIR", juce::File::commonApplicationDataDirectory);
}

juce::File getUserSettingsFolder()
{
    const juce::ScopedLock sl (lock());
    return resolve (userOverride(), "TORVIK_USER_DIR", juce::File::userApplicationDataDirectory);
}

void setOverrides (const juce::File& productDataFolder, const juce::File& userSettingsFolder)
{
    const juce::ScopedLock sl (lock());
    dataOverride() = productDataFolder;
    userOverride() = userSettingsFolder;
}
} // namespace ProductFolders
