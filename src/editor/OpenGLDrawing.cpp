#include "editor/OpenGLDrawing.h"

#include "editor/DisplayProbe.h"

namespace
{
constexpr int pollMs = 100;
}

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

    if (! DisplayProbe::offersOpenGL())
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

void OpenGLDrawing::newOpenGLContextCreated() { created = true; }

void OpenGLDrawing::timerCallback()
{
    if (created.load())
    {
        stopTimer();
        return;
    }

    // Only time on screen counts: the context is made once the target shows.
    if (! target.isShowing())
        return;

    waitedMs += pollMs;

    if (waitedMs < patienceMs)
        return;

    detach();
    fellBack = true;
    target.repaint();
}
