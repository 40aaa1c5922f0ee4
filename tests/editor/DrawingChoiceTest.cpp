// Which way the editor is drawn: OpenGL only where a graphics device draws
// it, the framework's software renderer where OpenGL would itself run on the
// processor, and either when the environment forces it.
#include "editor/DrawingChoice.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

TEST (DrawingChoice, RendererAnswersAndSettingsDecide)
{
    using S = DrawingChoice::Setting;

    struct Case
    {
        const char* setting;
        bool displayOffersGL;
        const char* renderer;
        bool tries, keeps;
    };

    const Case cases[] = {
        // Automatic: processor rasterisers are let go, devices kept.
        { "", true, "llvmpipe (LLVM 15.0.6, 256 bits)", true, false },
        { "", true, "softpipe", true, false },
        { "", true, "Software Rasterizer", true, false },
        { "", true, "D3D12 (Microsoft Basic Render Driver)", true, false },
        { "", true, "GDI Generic", true, false },
        { "", true, "Google SwiftShader", true, false },
        { "", true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true, true },
        // A device whose driver names its compiler is still a device.
        { "", true, "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", true, true },
        { "", true, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", true, true },
        // A context that names no renderer: nothing to go by, software.
        { "", true, "", true, false },
        { "whatever", true, "llvmpipe (LLVM 15.0.6, 256 bits)", true, false },
        // Forced OpenGL keeps even a rasteriser, but never on a display without GL.
        { "opengl", true, "llvmpipe (LLVM 15.0.6, 256 bits)", true, true },
        { " GL ", true, "softpipe", true, true },
        { "opengl", false, "", false, true },
        // Forced software never tries, whatever the device.
        { "software", true, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false, false },
        { "SW", true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, false },
        // No GL on the display: nothing to try.
        { "", false, "", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.setting) + " | " + c.renderer);
        const auto setting = DrawingChoice::readSetting (c.setting);
        EXPECT_EQ (DrawingChoice::shouldTryOpenGL (setting, c.displayOffersGL, true, false), c.tries);
        EXPECT_EQ (DrawingChoice::keepsOpenGL (setting, c.renderer), c.keeps);
    }

    // Once a context of the process named a software rasteriser, or where
    // the machine has no graphics device, only forced OpenGL tries.
    for (auto [device, seen] : { std::pair { true, true }, { false, false } })
    {
        EXPECT_FALSE (DrawingChoice::shouldTryOpenGL (S::automatic, true, device, seen));
        EXPECT_TRUE (DrawingChoice::shouldTryOpenGL (S::openGL, true, device, seen));
        EXPECT_FALSE (DrawingChoice::shouldTryOpenGL (S::software, true, device, seen));
    }

    EXPECT_EQ (DrawingChoice::readSetting ("OpenGL"), S::openGL);
    EXPECT_EQ (DrawingChoice::readSetting ("software"), S::software);
    EXPECT_EQ (DrawingChoice::readSetting ("auto"), S::automatic);
}

TEST (DrawingChoice, AGraphicsDeviceIsADriNodeOrTheProprietaryControlNodeUnlessMesaIsToldSoftware)
{
    auto devices = TestFolders::makeTemporaryFolder ("dev");
    devices.getChildFile ("dri").createDirectory();
    devices.getChildFile ("dri/by-path").createDirectory();
    devices.getChildFile ("null").create();

    // A container or virtual machine without a device: only unrelated nodes.
    EXPECT_FALSE (DrawingChoice::hasGraphicsDevice (devices, {}));

    for (auto* node : { "dri/renderD128", "dri/card0", "nvidiactl" })
    {
        SCOPED_TRACE (node);
        auto file = devices.getChildFile (node);
        file.create();
        EXPECT_TRUE (DrawingChoice::hasGraphicsDevice (devices, {}));
        EXPECT_TRUE (DrawingChoice::hasGraphicsDevice (devices, "0"));
        EXPECT_TRUE (DrawingChoice::hasGraphicsDevice (devices, "false"));
        EXPECT_FALSE (DrawingChoice::hasGraphicsDevice (devices, "1"));
        EXPECT_FALSE (DrawingChoice::hasGraphicsDevice (devices, "true"));
        file.deleteFile();
    }

    EXPECT_FALSE (DrawingChoice::hasGraphicsDevice (devices.getChildFile ("missing"), {}));
}
