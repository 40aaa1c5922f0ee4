/*
 * Keeps one pending help request, either a help source or a component's tooltip, and serves it
 * when the timer fires after the help delay. Each request clears the other kind, so the callback
 * serves at most one, then clears both and stops the timer, making each request one-shot.
 */
#include "editor/HelpRenderer.h"

void HelpRenderer::requestHelp (HelpCompSource* source)
{
    pendingSource = source;
    pendingComponent = nullptr;

    if (source == nullptr)
        stopTimer();
    else
        startTimer (juce::jmax (1, getHelpDelay()));
}

void HelpRenderer::requestHelpFor (juce::Component* component)
{
    pendingSource = nullptr;
    pendingComponent = component;

    if (component == nullptr)
        stopTimer();
    else
        startTimer (juce::jmax (1, getHelpDelay()));
}

void HelpRenderer::showHelp (HelpCompSource* source)
{
    if (source == nullptr)
        return;

    // Returning here keeps the shown readout in place when the control asking is part of it.
    if (auto* shown = getShownHelp(); shown != nullptr && source->isExplainedBy (*shown))
        return;

    setHelpComponent (source->createHelpComponent());
}

void HelpRenderer::showTooltip (juce::Component* component)
{
    if (auto* client = dynamic_cast<juce::TooltipClient*> (component))
    {
        auto label = std::make_unique<juce::Label> (juce::String(), client->getTooltip());
        setHelpComponent (std::move (label));
    }
}

void HelpRenderer::timerCallback()
{
    if (auto* source = pendingSource.get())
        showHelp (source);
    else if (auto* component = pendingComponent.getComponent())
        showTooltip (component);

    pendingSource = nullptr;
    pendingComponent = nullptr;
    stopTimer();
}
