#include "model/ProductFolders.h"

namespace ProductFolders
{
namespace
{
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

    juce::File resolve (const juce::File& overrideFolder, const char* variable, const juce::File& standard)
    {
        if (overrideFolder != juce::File())
            return overrideFolder;

        const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable (variable, {});

        if (juce::File::isAbsolutePath (fromEnvironment))
            return juce::File (fromEnvironment);

        return standard;
    }

    juce::File standardFolder (juce::File::SpecialLocationType location)
    {
        return juce::File::getSpecialLocation (location).getChildFile ("ZELK").getChildFile ("TORVIK");
    }

    /** Where the build installed the data (the common application-data
        folder's ZELK/TORVIK unless the build was told otherwise). */
    juce::File installedDataFolder()
    {
        const juce::String installed (TORVIK_INSTALLED_DATA_DIR);
        return juce::File::isAbsolutePath (installed) ? juce::File (installed)
                                                      : standardFolder (juce::File::commonApplicationDataDirectory);
    }
} // namespace

juce::File getProductDataFolder()
{
    const juce::ScopedLock sl (lock());
    return resolve (dataOverride(), "TORVIK_DATA_DIR", installedDataFolder());
}

juce::File getUserSettingsFolder()
{
    const juce::ScopedLock sl (lock());
    return resolve (userOverride(), "TORVIK_USER_DIR", standardFolder (juce::File::userApplicationDataDirectory));
}

void setOverrides (const juce::File& productDataFolder, const juce::File& userSettingsFolder)
{
    const juce::ScopedLock sl (lock());
    dataOverride() = productDataFolder;
    userOverride() = userSettingsFolder;
}
} // namespace ProductFolders
