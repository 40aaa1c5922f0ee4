#pragma once

#include <juce_core/juce_core.h>

/** The two folders everything on disk lives in, decided in one place:

    - the product data folder (shipped, read-only: factory presets, styles,
      translation table, skins);
    - the user settings folder (user presets, the default state): the user
      application-data folder / "ZELK" / "TORVIK" ($XDG_CONFIG_HOME or
      ~/.config on Linux), or TORVIK_USER_DIR.

    The data folder can be in several places, because the same machine may
    hold a plain install (`cmake --install`, into the folder the build was
    configured with), the Debian package (/usr/share/torvik) and an install
    made before the package existed (/opt/ZELK/TORVIK, the framework's
    common application-data folder on Linux). The candidates are tried in
    this order, and the first that holds the data (its styles file) is used
    as a whole, never file by file, so one install's presets are never
    mixed with another's skins:

        1. TORVIK_DATA_DIR (when it names an absolute path)
        2. the folder this build installs its data into (TORVIK_DATA_INSTALL_DIR)
        3. /usr/local/share/torvik
        4. /usr/share/torvik          (the Debian package)
        5. /opt/ZELK/TORVIK           (installs made before the package)

    When none holds the data, the first candidate is answered, so the
    product behaves as it does with missing files (silent defaults).

    setOverrides() (tests, tools) replaces both folders outright, without a
    search. Thread-safe. */
namespace ProductFolders
{
/** The file whose presence makes a folder a product data folder. */
inline constexpr const char* dataMarker = "styles.json";

/** What the search for the product data folder reads. */
struct DataSearch
{
    /** TORVIK_DATA_DIR's value; empty or relative: not a candidate. */
    juce::String environment;
    /** The folder this build installs its data into; relative: not a candidate. */
    juce::String configured;
    /** The system's root, below which the fixed folders (3 to 5) are looked
        for; tests give a temporary folder so they never read the real ones. */
    juce::File root { "/" };
};

/** The search this process makes: TORVIK_DATA_DIR as it is now, the build's
    folder and the real root. */
DataSearch systemSearch();

/** The candidate data folders in the order they are tried, without repeats. */
juce::Array<juce::File> candidateDataFolders (const DataSearch& search);

/** The first candidate that holds the data, else the first candidate. */
juce::File findDataFolder (const DataSearch& search);

/** The product data folder: the override if there is one, else the result of
    systemSearch(), remembered until TORVIK_DATA_DIR or an override changes. */
juce::File getProductDataFolder();
juce::File getUserSettingsFolder();

/** A path that an earlier run stored (the last preset file, a skin) into a
    data folder other than today's, such as the /opt folder of an install
    made before the package: answered as the same file in today's data
    folder when that file exists there, so documents saved before a move
    keep pointing at their file. Any other text comes back unchanged. */
juce::String relocateStoredPath (const juce::String& storedPath);

/** Redirects the folders for this process; pass {} to restore the default. */
void setOverrides (const juce::File& productDataFolder, const juce::File& userSettingsFolder);
} // namespace ProductFolders
