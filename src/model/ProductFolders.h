#pragma once

#include <juce_core/juce_core.h>

/** The two folders everything on disk lives in, decided in one place:

    - the product data folder (shipped, read-only: factory presets, styles,
      translation table, skins): the common application-data folder / "ZELK"
      / "TORVIK" (on Linux JUCE answers /opt for the common folder);
    - the user settings folder (user presets, the default state): the user
      application-data folder / "ZELK" / "TORVIK" ($XDG_CONFIG_HOME or
      ~/.config on Linux).

    Either can be redirected: by setOverrides() (tests, tools) or by the
    environment variables TORVIK_DATA_DIR and TORVIK_USER_DIR (relocatable
    installs). An empty override falls back to the default. Thread-safe. */
namespace ProductFolders
{
juce::File getProductDataFolder();
juce::File getUserSettingsFolder();

/** Redirects the folders for this process; pass {} to restore the default. */
void setOverrides (const juce::File& productDataFolder, const juce::File& userSettingsFolder);
} // namespace ProductFolders
