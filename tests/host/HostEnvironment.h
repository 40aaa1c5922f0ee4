#pragma once

#include <juce_core/juce_core.h>

/** What the build tells the host tests: where the built plug-in bundles,
    the reference helper and the product data are.

    The environment variables TORVIK_TEST_VST3_BUNDLE and
    TORVIK_TEST_LV2_BUNDLE point the tests at other copies of the bundles,
    for example the installed ones. */
namespace HostEnvironment
{
inline juce::String fromEnvironment (const char* variable, const char* builtIn)
{
    return juce::SystemStats::getEnvironmentVariable (variable, builtIn);
}

inline juce::String vst3Bundle() { return fromEnvironment ("TORVIK_TEST_VST3_BUNDLE", TORVIK_VST3_BUNDLE); }
inline juce::String lv2Bundle() { return fromEnvironment ("TORVIK_TEST_LV2_BUNDLE", TORVIK_LV2_BUNDLE); }

inline constexpr const char* lv2Uri = TORVIK_LV2_URI;
inline constexpr const char* referenceRender = TORVIK_REFERENCE_RENDER;
inline constexpr const char* dataFolder = TORVIK_DATA_DIR;
/** States and sessions written by earlier builds. */
inline constexpr const char* fixturesFolder = TORVIK_HOST_FIXTURES;
inline constexpr const char* skinsFolder = TORVIK_SKINS_DIR;
} // namespace HostEnvironment
