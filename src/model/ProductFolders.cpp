/*
 * Decides the product data folder and user settings folder under one critical section. Overrides
 * win outright. Otherwise the data folder is the first of an ordered candidate list that holds the
 * marker file, and the user folder comes from an environment variable or the user application-data
 * folder. The data search is cached with the environment value it used.
 */
#include "model/ProductFolders.h"

namespace ProductFolders
{
namespace
{
    constexpr const char* dataVariable = "TORVIK_DATA_DIR";
    constexpr const char* userVariable = "TORVIK_USER_DIR";

    // One lock guards the overrides and the remembered search, so setOverrides and the getters
    // never see each other half done.
    juce::CriticalSection& lock()
    {
        static juce::CriticalSection l;
        return l;
    }

    // A default-constructed File means no override; the getters compare against it.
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

    /** The last search's answer and the TORVIK_DATA_DIR it was made with:
        the folder is looked up on every preset menu, style and skin load,
        and the answer must not change between two of them unless the
        environment does. */
    struct RememberedSearch
    {
        bool valid = false;
        juce::String environment;
        juce::File folder;
    };

    RememberedSearch& remembered()
    {
        static RememberedSearch r;
        return r;
    }

    juce::File standardFolder (juce::File::SpecialLocationType location)
    {
        return juce::File::getSpecialLocation (location).getChildFile ("ZELK").getChildFile ("TORVIK");
    }

    /** The fixed places, below the given root: a local install, the Debian
        package's folder and the framework's common application-data folder
        (/opt on Linux), where installs made before the package put it. */
    juce::Array<juce::File> systemFolders (const juce::File& root)
    {
#if JUCE_LINUX || JUCE_BSD
        return { root.getChildFile ("usr/local/share/torvik"), root.getChildFile ("usr/share/torvik"),
                 root.getChildFile ("opt/ZELK/TORVIK") };
#else
        juce::ignoreUnused (root);
        return { standardFolder (juce::File::commonApplicationDataDirectory) };
#endif
    }

    bool holdsData (const juce::File& folder) { return folder.getChildFile (dataMarker).existsAsFile(); }
} // namespace

DataSearch systemSearch()
{
    return { juce::SystemStats::getEnvironmentVariable (dataVariable, {}), TORVIK_INSTALLED_DATA_DIR,
             juce::File ("/") };
}

juce::Array<juce::File> candidateDataFolders (const DataSearch& search)
{
    juce::Array<juce::File> candidates;

    // The environment value comes first, then the configured path; empty or relative paths are
    // dropped, and a folder named twice keeps its first place, e.g. a variable equal to the
    // configured path appears once.
    for (const auto& path : { search.environment, search.configured })
        if (juce::File::isAbsolutePath (path))
            candidates.addIfNotAlreadyThere (juce::File (path));

    for (const auto& folder : systemFolders (search.root))
        candidates.addIfNotAlreadyThere (folder);

    return candidates;
}

juce::File findDataFolder (const DataSearch& search)
{
    const auto candidates = candidateDataFolders (search);

    for (const auto& folder : candidates)
        if (holdsData (folder))
            return folder;

    return candidates.getFirst();
}

juce::File getProductDataFolder()
{
    const juce::ScopedLock sl (lock());

    if (dataOverride() != juce::File())
        return dataOverride();

    auto search = systemSearch();
    auto& last = remembered();

    // The search is redone only when nothing is cached or the variable's value differs from the
    // cached one; a marker file that appears later goes unnoticed until then.
    if (! last.valid || last.environment != search.environment)
        last = { true, search.environment, findDataFolder (search) };

    return last.folder;
}

juce::File getUserSettingsFolder()
{
    const juce::ScopedLock sl (lock());

    if (userOverride() != juce::File())
        return userOverride();

    // An absolute value wins; an empty or relative one falls through to the standard folder.
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable (userVariable, {});

    if (juce::File::isAbsolutePath (fromEnvironment))
        return juce::File (fromEnvironment);

    return standardFolder (juce::File::userApplicationDataDirectory);
}

juce::String relocateStoredPath (const juce::String& storedPath)
{
    if (! juce::File::isAbsolutePath (storedPath))
        return storedPath;

    const juce::File stored (storedPath);
    const auto current = getProductDataFolder();

    // Paths already inside today's folder come back unchanged without probing the other
    // candidates.
    if (stored.isAChildOf (current))
        return storedPath;

    for (const auto& folder : candidateDataFolders (systemSearch()))
    {
        // Each other candidate containing the stored path is tried: stored /a/p/x.xml under
        // candidate /a becomes <current>/p/x.xml, used only if that file exists.
        if (folder == current || ! stored.isAChildOf (folder))
            continue;

        const auto moved = current.getChildFile (stored.getRelativePathFrom (folder));

        if (moved.existsAsFile())
            return moved.getFullPathName();
    }

    return storedPath;
}

void setOverrides (const juce::File& productDataFolder, const juce::File& userSettingsFolder)
{
    const juce::ScopedLock sl (lock());
    dataOverride() = productDataFolder;
    userOverride() = userSettingsFolder;
    // Clearing the remembered search makes the next getter search afresh once the overrides are
    // removed.
    remembered() = {};
}
} // namespace ProductFolders
