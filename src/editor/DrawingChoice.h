#pragma once

#include <juce_core/juce_core.h>

/** Whether the editor is drawn through OpenGL or by the framework's own
    software renderer.

    OpenGL pays only on a graphics processor. Where the display's OpenGL is
    itself a software rasteriser (Mesa's llvmpipe, softpipe or swrast, a
    basic render driver, a CPU emulator) every frame is rasterised twice on
    the processor, once into the GL surface and once by the renderer, and an
    idle editor costs tens of percent of a core; the framework's software
    renderer draws only the areas that changed. So the choice is made per
    editor: with no graphics device on the machine at all, OpenGL can only be
    a rasteriser and no context is made to find that out (making one loads
    the rasteriser, tens of megabytes that stay in the process); otherwise
    from the renderer the OpenGL context reports. The environment
    variable TORVIK_DRAWING forces it ("opengl" or "software"), since the
    product keeps no settings file. Pure functions: any thread. */
namespace DrawingChoice
{
/** The environment variable that forces the choice. */
inline constexpr const char* environmentVariable = "TORVIK_DRAWING";

enum class Setting
{
    automatic,
    openGL,
    software
};

/** "opengl" / "gl" force OpenGL, "software" / "sw" force software, any
    other text (or none) leaves it to the renderer. Case and surrounding
    space do not matter. */
Setting readSetting (const juce::String& text);
/** The setting of this process's environment. */
Setting currentSetting();

/** True for renderer names of rasterisers that run on the processor. */
bool isSoftwareRenderer (const juce::String& rendererName);

/** Before any context: whether to try OpenGL at all. Never on a display
    without it (the framework's attempt there ends the process), even when
    forced; never when software is forced; automatically, not without a
    graphics device (see hasGraphicsDevice()) and not once an earlier
    context of the process named a software rasteriser (the display's
    renderer does not change while the process runs). */
bool shouldTryOpenGL (Setting setting, bool displayOffersOpenGL, bool graphicsDevice, bool softwareRendererSeen);

/** Whether the machine has a graphics device OpenGL could draw on: a
    direct-rendering node (/dev/dri/renderD*, /dev/dri/card*) or the
    proprietary driver's control node, and Mesa is not told to draw in
    software (LIBGL_ALWAYS_SOFTWARE). Elsewhere than Linux, true. Once per
    process. */
bool hasGraphicsDevice();

/** The same for a given device folder and setting of LIBGL_ALWAYS_SOFTWARE
    (tests point it at a made-up /dev). */
bool hasGraphicsDevice (const juce::File& devices, const juce::String& alwaysSoftware);

/** Once the context reports its renderer: whether to keep drawing through
    it. Forced OpenGL keeps any renderer; automatically, a software
    rasteriser or a renderer that gives no name is let go. */
bool keepsOpenGL (Setting setting, const juce::String& rendererName);
} // namespace DrawingChoice
