#pragma once

#include <juce_opengl/juce_opengl.h>

#include <atomic>

/** Draws a component and all its children through an OpenGL context where
    that is faster than ordinary drawing, and falls back to ordinary drawing
    where it is not (a software rasteriser, see DrawingChoice) or where no
    context can be made (a display without GL, a remote session, a broken
    driver).

    A display without GL, or software drawing forced, is found before
    attaching (the framework's attempt would end the process on the former).
    Elsewhere the framework makes the context on its render thread once the
    component is on screen and, when that fails, draws nothing at all; so
    this waits, while the component is showing, for the render thread to
    report a context and its renderer's name. Without a context in time, or
    with one the choice lets go, it detaches and the component paints the
    ordinary way again. */
class OpenGLDrawing : private juce::OpenGLRenderer,
                      private juce::Timer
{
public:
    explicit OpenGLDrawing (juce::Component& target);
    ~OpenGLDrawing() override;

    /** The last step of making the component. */
    void attach();
    /** The first step of destroying it. */
    void detach();

    /** True while the context is attached to the target (it may not have
        made its native context yet). */
    bool isAttached() const { return context.getTargetComponent() != nullptr; }
    /** True once the render thread made its context and the choice kept it. */
    bool isUsingOpenGL() const { return keptOpenGL; }
    /** True once drawing went back to the ordinary way (or never left it). */
    bool hasFallenBack() const { return fellBack; }
    /** The renderer the context reported (GL_RENDERER); empty until then. */
    juce::String getRendererName() const;

    /** How long a showing component waits for a context. */
    static constexpr int patienceMs = 2000;

private:
    void newOpenGLContextCreated() override;
    void renderOpenGL() override {}
    void openGLContextClosing() override {}
    void timerCallback() override;
    void fallBack();

    juce::Component& target;
    juce::OpenGLContext context;
    std::atomic<bool> created { false };
    // Written by the render thread before `created` is set, read after.
    juce::String rendererName;
    bool fellBack = false, keptOpenGL = false;
    int waitedMs = 0;
};
