#pragma once

#include "editor/DragAndDrop.h"
#include "editor/ParameterSlider.h"

class ModulationSource;

/** The parameter control of toolbars and of the element's editors. It is a
    drop target for modulation sources: interested when the dragged objects
    hold at least one source its parameter accepts, and a drop connects
    them as one "add modulation" step. */
class ToolbarSlider : public ParameterSlider,
                      public KestleDragAndDropTarget
{
public:
    explicit ToolbarSlider (Parameter* mainParameter, const juce::String& displayName = {},
                            bool alwaysShowValue = false);

    /** Whether the main parameter would take every one of these sources. */
    bool acceptsSources (const juce::Array<ModulationSource*>& sources) const;

    bool isInterestedInObjects (const juce::Array<DraggableObject*>& objects) override;
    void droppedAt (int x, int y, KestleTreeItemDragAndDropComponent& source) override;
    /** Connects the sources as one "add modulation" step; answers how many
        connected. */
    int connectSources (const juce::Array<ModulationSource*>& sources);

    void paintOverChildren (juce::Graphics& g) override;

    /** The modulation sources among dragged objects. */
    static juce::Array<ModulationSource*> sourcesIn (const juce::Array<DraggableObject*>& objects);
};
