/*
 * Turns a parameter slider into a drop target for modulation sources. Dragged objects are filtered
 * down to ModulationSource objects, checked against the parameter, and connected in one history
 * transaction while the process lock is held. If none of them connects, only that transaction is
 * undone, so the history keeps no empty step.
 */
#include "editor/ToolbarSlider.h"

#include "model/Finders.h"
#include "model/ZELKHistory.h"
#include "params/ModulationSource.h"

ToolbarSlider::ToolbarSlider (Parameter* p, const juce::String& shownName, bool valueAlways) :
    ParameterSlider (p, shownName, valueAlways), KestleDragAndDropTarget (static_cast<juce::Component&> (*this))
{
}

bool ToolbarSlider::acceptsSources (const juce::Array<ModulationSource*>& sources) const
{
    auto* p = getParameter();
    // An empty list is refused here, so a drag of other kinds of objects draws no interest.
    return p != nullptr && ! sources.isEmpty() && p->canAcceptSources (sources, true);
}

juce::Array<ModulationSource*> ToolbarSlider::sourcesIn (const juce::Array<DraggableObject*>& objects)
{
    juce::Array<ModulationSource*> sources;

    for (auto* o : objects)
        if (auto* s = dynamic_cast<ModulationSource*> (o))
            sources.add (s);

    return sources;
}

bool ToolbarSlider::isInterestedInObjects (const juce::Array<DraggableObject*>& objects)
{
    return acceptsSources (sourcesIn (objects));
}

void ToolbarSlider::droppedAt (int, int, KestleTreeItemDragAndDropComponent& source)
{
    connectSources (sourcesIn (source.getObjects()));
}

int ToolbarSlider::connectSources (const juce::Array<ModulationSource*>& sources)
{
    auto* p = getParameter();

    if (p == nullptr || ! acceptsSources (sources))
        return 0;

    auto* history = beginTransaction ("add modulation", this);
    int connected = 0;

    {
        // Only the adding holds the process lock; the change message goes out after the lock is
        // released.
        const ScopedProcessLock sl (findLockSource (this));

        for (auto* s : sources)
            if (p->addModulation (s, 0, history))
                ++connected;
    }

    if (connected > 0)
        p->sendChangeMessage();
    else if (history != nullptr)
        history->undoCurrentTransactionOnly();

    return connected;
}

void ToolbarSlider::paintOverChildren (juce::Graphics& g)
{
    ParameterSlider::paintOverChildren (g);
    paintHighlight (g);
}
