#include "editor/OpenGLDrawing.h"

#include "editor/DisplayProbe.h"
#include "editor/DrawingChoice.h"

namespace
{
constexpr int pollMs = 100;

// The renderer of the display does not change while the process runs: once
// one editor's context named a software rasteriser, later editors do not
// make a context only to let it go (each costs tens of megabytes and a
// moment of the rasteriser's threads); see DrawingChoice::shouldTryOpenGL.
std::atomic<bool> rendererLetGo { false };
} // namespace

OpenGLDrawing::OpenGLDrawing (juce::Component& t) : target (t)
{
    context.setRenderer (this);
    context.setComponentPaintingEnabled (true);
    context.setContinuousRepainting (false);
}

OpenGLDrawing::~OpenGLDrawing() { detach(); }

void OpenGLDrawing::attach()
{
    if (isAttached() || fellBack)
        return;

    // The display is probed only when OpenGL might be used: forced software
    // drawing opens no display connection of its own, and asking the
    // display about GL loads the GL driver (a software one holds tens of
    // megabytes), so neither is done where the answer could not matter.
    const auto setting = DrawingChoice::currentSetting();
    const auto device = DrawingChoice::hasGraphicsDevice();
    const auto seen = rendererLetGo.load();
    const auto offered = DrawingChoice::shouldTryOpenGL (setting, true, device, seen) && DisplayProbe::offersOpenGL();

    if (! DrawingChoice::shouldTryOpenGL (setting, offered, device, seen))
    {
        fellBack = true;
        return;
    }

    waitedMs = 0;
    context.attachTo (target);
    startTimer (pollMs);
}

void OpenGLDrawing::detach()
{
    stopTimer();

    if (isAttached())
        context.detach();
}

void OpenGLDrawing::newOpenGLContextCreated()
{
    // On the render thread, with the context current.
    if (auto* name = juce::gl::glGetString (juce::gl::GL_RENDERER))
        rendererName = juce::String::fromUTF8 (reinterpret_cast<const char*> (name));

    created = true;
}

juce::String OpenGLDrawing::getRendererName() const { return created.load() ? rendererName : juce::String(); }

void OpenGLDrawing::fallBack()
{
    detach();
    fellBack = true;
    keptOpenGL = false;
    target.repaint();
}

void OpenGLDrawing::timerCallback()
{
    if (created.load())
    {
        stopTimer();

        const auto setting = DrawingChoice::currentSetting();

        if (DrawingChoice::keepsOpenGL (setting, rendererName))
        {
            keptOpenGL = true;
        }
        else
        {
            if (setting == DrawingChoice::Setting::automatic)
                rendererLetGo = true;

            fallBack();
        }

        return;
    }

    // Only time on screen counts: the context is made once the target shows.
    if (! target.isShowing())
        return;

    waitedMs += pollMs;

    if (waitedMs < patienceMs)
        return;

    fallBack();
}
