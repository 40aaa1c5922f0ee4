#include "editor/DrawingChoice.h"

DrawingChoice::Setting DrawingChoice::readSetting (const juce::String& text)
{
    const auto value = text.trim().toLowerCase();

    if (value == "opengl" || value == "gl")
        return Setting::openGL;

    if (value == "software" || value == "sw")
        return Setting::software;

    return Setting::automatic;
}

DrawingChoice::Setting DrawingChoice::currentSetting()
{
    return readSetting (juce::SystemStats::getEnvironmentVariable (environmentVariable, {}));
}

bool DrawingChoice::isSoftwareRenderer (const juce::String& rendererName)
{
    // Names the common processor rasterisers report as GL_RENDERER. A
    // hardware driver may name the compiler it uses ("... LLVM 15.0.6"), so
    // the whole word "llvmpipe" is looked for, not "LLVM".
    static const char* const software[] = {
        "llvmpipe",                // Mesa's default processor rasteriser
        "softpipe",                // Mesa's reference rasteriser
        "software rasterizer",     // Mesa's old swrast
        "swrast",                  // the same, by its driver's name
        "swiftshader",             // a processor emulation of a graphics device
        "basic render driver",     // the system's processor adapter in virtual machines
        "gdi generic",             // the system's own OpenGL 1.1 without a driver
        "apple software renderer", // the system's fallback where no device is found
        "lavapipe",                // Mesa's processor driver behind a translation layer
    };

    const auto name = rendererName.toLowerCase();

    for (auto* word : software)
        if (name.contains (word))
            return true;

    return false;
}

bool DrawingChoice::shouldTryOpenGL (Setting setting, bool displayOffersOpenGL, bool graphicsDevice,
                                     bool softwareRendererSeen)
{
    if (! displayOffersOpenGL || setting == Setting::software)
        return false;

    return setting == Setting::openGL || (graphicsDevice && ! softwareRendererSeen);
}

bool DrawingChoice::hasGraphicsDevice (const juce::File& devices, const juce::String& alwaysSoftware)
{
    // Mesa reads any value but "0" or "false" as on.
    const auto software = alwaysSoftware.trim().toLowerCase();

    if (software.isNotEmpty() && software != "0" && software != "false")
        return false;

    if (devices.getChildFile ("nvidiactl").exists())
        return true;

    for (const auto& node : devices.getChildFile ("dri").findChildFiles (juce::File::findFiles, false))
        if (node.getFileName().startsWith ("renderD") || node.getFileName().startsWith ("card"))
            return true;

    return false;
}

bool DrawingChoice::hasGraphicsDevice()
{
#if JUCE_LINUX || JUCE_BSD
    static const bool present = hasGraphicsDevice (
        juce::File ("/dev"), juce::SystemStats::getEnvironmentVariable ("LIBGL_ALWAYS_SOFTWARE", {}));
    return present;
#else
    return true;
#endif
}

bool DrawingChoice::keepsOpenGL (Setting setting, const juce::String& rendererName)
{
    if (setting == Setting::openGL)
        return true;

    if (setting == Setting::software)
        return false;

    return rendererName.trim().isNotEmpty() && ! isSoftwareRenderer (rendererName);
}
