#pragma once

#include <juce_opengl/juce_opengl.h>

#include <atomic>

/** Draws a component and all its children through an OpenGL context, and
    falls back to ordinary drawing where no context can be made (a display
    without GL, a remote session, a broken driver).

    A display without GL is found before attaching (the framework's attempt
    would end the process there). Elsewhere the framework makes the context
    on its render thread once the component is on screen and, when that
    fails, draws nothing at all; so this waits, while the component is
    showing, for the render thread to report a context, and without one in
    time detaches and the component paints the ordinary way again. */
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
    /** True once the render thread made its context. */
    bool isUsingOpenGL() const { return created.load(); }
    /** True once drawing went back to the ordinary way. */
    bool hasFallenBack() const { return fellBack; }

    /** How long a showing component waits for a context. */
    static constexpr int patienceMs = 2000;

private:
    void newOpenGLContextCreated() override;
    void renderOpenGL() override {}
    void openGLContextClosing() override {}
    void timerCallback() override;

    juce::Component& target;
    juce::OpenGLContext context;
    std::atomic<bool> created { false };
    bool fellBack = false;
    int waitedMs = 0;
};
