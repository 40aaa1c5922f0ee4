#pragma once

#include <juce_core/juce_core.h>

/** Test folders: every test run gets temporary product-data and user-settings
    folders (set up in the test main), so no test touches a real one. */
namespace TestFolders
{
/** The repository's data/ folder (shipped tables, styles, presets). */
juce::File sourceDataFolder();
/** A fresh, empty temporary folder removed at the end of the run. */
juce::File makeTemporaryFolder (const juce::String& name);
} // namespace TestFolders
