// The editor draws through OpenGL where the display offers it and its
// renderer is a graphics device, and the ordinary way where it does not
// (ctest runs this once more on a virtual display without GL, with
// TORVIK_EXPECT_NO_GL set, and once with OpenGL forced, TORVIK_EXPECT_GL).
#include "editor/DrawingChoice.h"
#include "frame/ZELKFrameGUI.h"
#include "support/MessagePump.h"
#include "support/PluginInstance.h"
#include "support/ScopedGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
/** Share of pixels that differ from the top-left one: a blank window is 0. */
double drawnShare (const juce::Image& image)
{
    const auto background = image.getPixelAt (0, 0);
    int differing = 0;

    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            differing += image.getPixelAt (x, y) != background ? 1 : 0;

    return differing / (double) ((image.getWidth() / 2) * (image.getHeight() / 2));
}
} // namespace

TEST (EditorDrawing, OnScreenUsesOpenGLOrFallsBackToOrdinaryDrawing)
{
    PluginInstance instance;
    std::unique_ptr<ZELKFrameGUI> editor (dynamic_cast<ZELKFrameGUI*> (instance.processor->createEditor()));
    ASSERT_NE (editor, nullptr);

    // Attached as the editor's last step, unless the display has no GL.
    const auto& drawing = editor->getOpenGLDrawing();
    EXPECT_NE (drawing.isAttached(), drawing.hasFallenBack());

    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);

    const auto settled =
        MessagePump::runUntil ([&] { return drawing.isUsingOpenGL() || drawing.hasFallenBack(); },
                               std::max (MessagePump::generousDeadlineMs, OpenGLDrawing::patienceMs * 3));
    ASSERT_TRUE (settled);

    std::printf ("editor drawn %s (renderer \"%s\")\n", drawing.isUsingOpenGL() ? "through OpenGL" : "the ordinary way",
                 drawing.getRendererName().toRawUTF8());

    if (juce::SystemStats::getEnvironmentVariable ("TORVIK_EXPECT_NO_GL", {}).isNotEmpty())
    {
        EXPECT_TRUE (drawing.hasFallenBack());
        EXPECT_FALSE (drawing.isAttached());
    }
    else if (juce::SystemStats::getEnvironmentVariable ("TORVIK_EXPECT_GL", {}).isNotEmpty())
    {
        EXPECT_TRUE (drawing.isUsingOpenGL());
        EXPECT_TRUE (drawing.isAttached());
    }
    else
    {
        EXPECT_EQ (drawing.isAttached(), drawing.isUsingOpenGL());

        // Where a context was made, the choice for its renderer was applied.
        if (drawing.getRendererName().isNotEmpty())
        {
            EXPECT_EQ (drawing.isUsingOpenGL(),
                       DrawingChoice::keepsOpenGL (DrawingChoice::currentSetting(), drawing.getRendererName()));
        }
    }

    // Either way the editor paints what it shows.
    EXPECT_TRUE (MessagePump::waitFor (
        [&] { return drawnShare (editor->createComponentSnapshot (editor->getLocalBounds())) > 0.05; }));

    // Closing detaches the context before the children go.
    editor->removeFromDesktop();
    editor.reset();
    EXPECT_TRUE (MessagePump::flushPosted());
}

TEST (EditorDrawing, ForcedSoftwareDrawingNeverAttachesAContext)
{
    ScopedEnvironmentVariable forced (DrawingChoice::environmentVariable, juce::String ("software"));
    PluginInstance instance;
    std::unique_ptr<ZELKFrameGUI> editor (dynamic_cast<ZELKFrameGUI*> (instance.processor->createEditor()));
    ASSERT_NE (editor, nullptr);

    const auto& drawing = editor->getOpenGLDrawing();
    EXPECT_FALSE (drawing.isAttached());
    EXPECT_TRUE (drawing.hasFallenBack());
    EXPECT_FALSE (drawing.isUsingOpenGL());
}
